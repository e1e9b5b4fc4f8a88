// What the windowing and editor tests share: the virtual display their test set-up started, and
// reading back the PNG pictures that screenshots save.
#pragma once

#include <string>
#include <vector>

// Points DISPLAY at the display named in the file that the environment variable stateVariable
// names (the set-up writes "DISPLAY PID" there); leaves DISPLAY alone when the variable is unset.
void useTestDisplay(const char *stateVariable);

// A picture as 8-bit RGB rows.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool readPng(const std::string &path, Picture &picture);
