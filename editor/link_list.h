// The link listing the editor builds its graph from: running the listing program into a private
// temporary file, and reading that file's lines. Needs no X.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// One link: parent and child node names and the labels they get when first created.
struct LinkLine {
    std::string parent;
    std::string child;
    std::string parentLabel;
    std::string childLabel;
};

// Reads whitespace-separated tokens four at a time (each cut to 999 characters) until fewer than
// four remain.
std::vector<LinkLine> read_link_lines(std::FILE *fp);
// The same, each line handed to `take` as it is read: the listing of a large scene has tens of
// thousands of lines, not worth keeping once they are in the graph.
void for_each_link_line(std::FILE *fp, const std::function<void(const LinkLine &)> &take);

// The listing program: "tavolinks" beside the running program if it is there, else the name alone
// (looked up on PATH).
std::string links_program();

// The listing's output file. It is made with mkstemp (readable by its owner only, a fresh name each
// time) so no other local user can plant or read it, and removed before the next run and when the
// object goes.
class LinkListFile {
public:
    LinkListFile() = default;
    LinkListFile(const LinkListFile &) = delete;
    LinkListFile &operator=(const LinkListFile &) = delete;
    ~LinkListFile() { remove(); }

    // Removes the previous output, then runs `program` with `scenePath` as its one argument (no
    // shell) and its standard output in a new temporary file; waits for it to end. False when no
    // output file could be made, the program could not be started, or it failed (an exit status
    // other than 0: its listing may stop part way, and a part of the graph would pass for all of
    // it); there is then no output file.
    bool run(const std::string &program, const char *scenePath);
    // Why the last run() failed, as an errno value (0 after a run that started the program).
    int error() const { return _error; }
    // Why the last run() failed, in words ("No such file or directory", "exited with status 1");
    // empty after a run that succeeded.
    std::string reason() const;
    // The output file of the last run; empty when there is none.
    const std::string &path() const { return _path; }
    void remove();

private:
    std::string _path;
    int _error = 0;
    int _status = 0; // exit status of the last program run
};
