// A fresh temporary folder per test, with HOME pointing into it and an empty options record,
// so no test ever reads or writes the real home directory.
#pragma once

#include "tavo/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Saves HOME and the working directory in SetUp and puts them back in TearDown, so that
// process-wide state changed by one test does not reach the next. Tests name the options file
// through options_path(), the place a lookup by HOME leads to, and plant or inspect it with
// write_text and read_text.
class OptionsTest : public testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tavo_options_XXXXXX").string();
        // mkdtemp fills in the X letters in place, so tmpl holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // An unset HOME leaves saved_home empty, which makes TearDown unset the variable rather
        // than set it to an empty string.
        if (const char *home = std::getenv("HOME"))
            saved_home = home;
        setenv("HOME", dir.c_str(), 1);
        saved_cwd = std::filesystem::current_path();
        ngops = TavobakeOpts{};
    }

    void TearDown() override {
        // The test leaves the folder before it is deleted.
        std::filesystem::current_path(saved_cwd);
        if (saved_home)
            setenv("HOME", saved_home->c_str(), 1);
        else
            unsetenv("HOME");
        std::filesystem::remove_all(dir);
    }

    std::string options_path() const { return (dir / ".tavocnvops").string(); }

    static void write_text(const std::filesystem::path &path, const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read_text(const std::filesystem::path &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    std::optional<std::string> saved_home;
    std::filesystem::path saved_cwd;
};

// The twenty fields in declaration order, for whole-record comparisons.
inline std::vector<std::string> fields_of(const TavobakeOpts &o) {
    return {o.dirname,       o.headerfile, o.outputfile, o.label,      o.scale,     o.tavoinfo,  o.nocomdef,
            o.number_vertex, o.cache_size, o.strictflat, o.noalignpad, o.outputobj, o.nogeomclr, o.regmask,
            o.outmask,       o.preview,    o.vtxseg,     o.imgseg,     o.clutseg,   o.strictcidx};
}
