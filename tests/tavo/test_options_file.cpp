// Reading, writing and locating the converter options file.
#include "test_options_support.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pins down how the converter options file is written, read, located and refused. The fixture
// tests work through the global record ngops: they fill it or plant a file by hand, run the writer
// or reader on options_path(), and compare fields, file text or messages. Reader, writer and path
// lookup print a trace to stdout, so a capture often surrounds the call and must be fetched before
// the next one on that stream starts. The record filled here and every_field_file describe the
// same twenty options and have to change together.
void fill_every_field() {
    set_opt_field(ngops.dirname, "/work/out/");
    set_opt_field(ngops.headerfile, "scene.h");
    set_opt_field(ngops.outputfile, "scene.c");
    set_opt_field(ngops.label, "scene label");
    set_opt_field(ngops.scale, "0.5");
    set_opt_field(ngops.tavoinfo, "info.txt");
    set_opt_field(ngops.nocomdef, "-nocomdef");
    set_opt_field(ngops.number_vertex, "16");
    set_opt_field(ngops.cache_size, "32");
    set_opt_field(ngops.strictflat, "-strictflat");
    set_opt_field(ngops.noalignpad, "-noalignpad");
    set_opt_field(ngops.outputobj, "big tree");
    set_opt_field(ngops.nogeomclr, "-nogeomclr");
    set_opt_field(ngops.regmask, "5");
    set_opt_field(ngops.outmask, "513");
    set_opt_field(ngops.preview, "3");
    set_opt_field(ngops.vtxseg, "1");
    set_opt_field(ngops.imgseg, "2");
    set_opt_field(ngops.clutseg, "3");
    set_opt_field(ngops.strictcidx, "-strictcidx");
}

// Lines stand in the writer's order, not in the order of the assignments above: scene.c comes
// before the header, and -regmask before -noalignpad. The first two lines carry no key and are
// known by position alone. Some keys differ from their field names; number_vertex, for example, is
// written as -vtxshare and cache_size as -vtxcache.
const char *const every_field_file = "/work/out/\n"
                                     "scene.c\n"
                                     "-header scene.h\n"
                                     "-label scene label\n"
                                     "-scale 0.5\n"
                                     "-tavoinfo info.txt\n"
                                     "-nocomdef\n"
                                     "-vtxshare 16\n"
                                     "-vtxcache 32\n"
                                     "-strictflat\n"
                                     "-regmask 5\n"
                                     "-noalignpad\n"
                                     "-outobj big tree\n"
                                     "-nogeomclr\n"
                                     "-outmask 513\n"
                                     "-preview 3\n"
                                     "-strictcidx\n"
                                     "-vtxseg 1\n"
                                     "-imgseg 2\n"
                                     "-clutseg 3\n";

} // namespace

// ---- writing and reading back ----

TEST_F(OptionsTest, WriterProducesTheTwentyLinesAndTraceOfSixteenValues) {
    fill_every_field();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(write_convert_options_to(options_path()));
    // The trace shows bare values without keys and stops after preview: strictcidx, vtxseg, imgseg
    // and clutseg reach the file but not stdout, hence sixteen values for twenty lines.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "/work/out/\nscene.c\nscene.h\nscene label\n0.5\ninfo.txt\n"
              "-nocomdef\n16\n32\n-strictflat\n5\n-noalignpad\nbig tree\n"
              "-nogeomclr\n513\n3\n");
    EXPECT_EQ(read_text(options_path()), every_field_file);
}

TEST_F(OptionsTest, WrittenFileReadsBackAsTheSameRecord) {
    fill_every_field();
    const auto written = fields_of(ngops);
    ASSERT_TRUE(write_convert_options_to(options_path()));
    // Without this reset the comparison below would pass even if the reader changed nothing.
    ngops = TavobakeOpts{};

    testing::internal::CaptureStdout();
    ASSERT_TRUE(read_convert_options_from(options_path()));
    // The reader traces all twenty values, and unlike the writer it prints nogeomclr before
    // outputobj.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "/work/out/\nscene.c\nscene.h\nscene label\n0.5\ninfo.txt\n-nocomdef\n16\n32\n-strictflat\n5\n"
              "-noalignpad\n-nogeomclr\nbig tree\n513\n3\n-strictcidx\n1\n2\n3\n");
    EXPECT_EQ(fields_of(ngops), written);
}

TEST_F(OptionsTest, EmptyFieldsReadBackEmpty) {
    set_opt_field(ngops.dirname, "/d/");
    set_opt_field(ngops.outputfile, "o.c");
    ASSERT_TRUE(write_convert_options_to(options_path()));
    ngops = TavobakeOpts{};
    // A leftover value set just before the read must not survive it: the file has no label text,
    // so the field has to end up empty.
    set_opt_field(ngops.label, "stale");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(read_convert_options_from(options_path()));
    testing::internal::GetCapturedStdout();
    TavobakeOpts expected{};
    set_opt_field(expected.dirname, "/d/");
    set_opt_field(expected.outputfile, "o.c");
    EXPECT_EQ(fields_of(ngops), fields_of(expected));
}

// An empty first or second field leaves an empty line, which the word reader skips: the
// next word takes its place and the rest of that word's line is lost.
TEST_F(OptionsTest, EmptyDirnameOrOutputfileShiftsTheNextWord) {
    struct Case {
        const char *dirname, *outputfile, *read_dirname, *read_outputfile;
    };
    // In the first case the file starts with an empty line, then scene.c, then -header scene.h.
    // The first word found is scene.c, which becomes dirname; the second is -header, which becomes
    // outputfile, and scene.h is dropped with the rest of its line. In the second case /d/ lands
    // where it belongs and -header again becomes outputfile.
    for (const Case &c : {Case{"", "scene.c", "scene.c", "-header"}, Case{"/d/", "", "/d/", "-header"}}) {
        ngops = TavobakeOpts{};
        set_opt_field(ngops.dirname, c.dirname);
        set_opt_field(ngops.outputfile, c.outputfile);
        set_opt_field(ngops.headerfile, "scene.h");
        set_opt_field(ngops.label, "lab");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(write_convert_options_to(options_path()));
        ngops = TavobakeOpts{};
        ASSERT_TRUE(read_convert_options_from(options_path()));
        testing::internal::GetCapturedStdout();
        EXPECT_STREQ(ngops.dirname, c.read_dirname);
        EXPECT_STREQ(ngops.outputfile, c.read_outputfile);
        EXPECT_STREQ(ngops.headerfile, "");
        EXPECT_STREQ(ngops.label, "lab");
    }
}

// ---- line syntax ----

struct ReadCase {
    const char *name;
    std::string file;
    // Each pointer goes to a field inside ngops. The reset between rows assigns to that same
    // object, so the pointers stay good; only the fields listed in a row are checked.
    std::vector<std::pair<char *, std::string>> expected;
};

// Finding a key and cutting out its value are separate steps. A key may sit anywhere in the line;
// a string option then takes the text after the first blank, and a flag option the text from the
// first dash on. So -label my-header sets headerfile as well, because -header occurs inside the
// value, and both fields get my-header.
TEST_F(OptionsTest, OptionLinesSetTheirFields) {
    // With -outobj and its blank taking 8 of the 99 characters in a line piece, 91 of these 150
    // letters are stored; the other 59 form a piece without a key and are ignored.
    const std::string long_tail(150, 'a');
    // In the second chain the key tested first wins, wherever it stands: -nogeomclr -noalignpad
    // sets noalignpad, whose text runs from the first dash and is cut to 15 characters, -nogeomclr
    // -noa. The nocomdef and strictflat keys are tested independently, so one line can set both.
    const std::vector<ReadCase> cases = {
        {"key anywhere in a line",
         "d o\n-label my-header\n",
         {{ngops.label, "my-header"}, {ngops.headerfile, "my-header"}}},
        {"second chain acts on its first key only",
         "d o\n-regmask 5 -noalignpad -outmask 3\n",
         {{ngops.regmask, "5 -noalignpad -outmask 3"}, {ngops.noalignpad, ""}, {ngops.outmask, ""}}},
        {"chain order, not line order",
         "d o\n-nogeomclr -noalignpad\n",
         {{ngops.noalignpad, "-nogeomclr -noa"}, {ngops.nogeomclr, ""}}},
        {"first group keys each act",
         "d o\n-strictflat -nocomdef\n",
         {{ngops.nocomdef, "-strictflat -no"}, {ngops.strictflat, "-strictflat -no"}}},
        {"key without a blank gives empty",
         "d o\n-scale 3\n-scale\n-header   \n",
         {{ngops.scale, ""}, {ngops.headerfile, ""}}},
        {"last line wins", "d o\n-scale 1\n-scale 2\n", {{ngops.scale, "2"}}},
        {"value keeps inner blanks", "d o\n-outobj  two  words \t\n", {{ngops.outputobj, " two  words"}}},
        {"flag text kept as written", "d o\nxx -nocomdef yes\n", {{ngops.nocomdef, "-nocomdef yes"}}},
        {"lines without keys ignored", "d o\nscale 3\n\n-unknown 4\n", {{ngops.scale, ""}}},
        {"rest of the first words' line ignored",
         "d o -scale 9\n",
         {{ngops.scale, ""}, {ngops.outputfile, "o"}}},
        {"first words may span lines",
         "\n  d\n\n o\n-imgseg 6\n",
         {{ngops.dirname, "d"}, {ngops.outputfile, "o"}, {ngops.imgseg, "6"}}},
        {"no newline at the end", "d o\n-clutseg 7", {{ngops.clutseg, "7"}}},
        // The first 99 characters hold "-outobj " and 91 letters; the rest is a line of its own.
        {"long line split at 99 characters",
         "d o\n-outobj " + std::string(91, 'a') + "-vtxseg 4\n",
         {{ngops.outputobj, std::string(91, 'a')}, {ngops.vtxseg, "4"}}},
        {"long value cut at 99 characters",
         "d o\n-outobj " + long_tail + "\n",
         {{ngops.outputobj, std::string(91, 'a')}}},
        {"value cut to the field size",
         "d o\n-header " + long_tail.substr(0, 40) + "\n",
         {{ngops.headerfile, std::string(31, 'a')}}},
        {"flag cut to the field size",
         "d o\nxx -nocomdef-and-a-long-tail\n",
         {{ngops.nocomdef, "-nocomdef-and-a"}}},
        {"first words cut to the field size",
         std::string(300, 'd') + " " + std::string(40, 'o') + "\n",
         {{ngops.dirname, std::string(255, 'd')}, {ngops.outputfile, std::string(31, 'o')}}},
        {"empty file", "", {{ngops.dirname, ""}, {ngops.outputfile, ""}}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        ngops = TavobakeOpts{};
        write_text(options_path(), c.file);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(read_convert_options_from(options_path()));
        testing::internal::GetCapturedStdout();
        for (const auto &[field, value] : c.expected)
            EXPECT_EQ(std::string(field), value);
    }
}

TEST(OptionLineParsing, GetoptStringAndFlag) {
    struct Case {
        const char *line, *string_value, *flag_value, *stripped;
    };
    // In the row with a leading blank, that blank is the first one, so the string value is -scale
    // 2 with its key. A -label followed by a blank loses the blank to the stripping and then has
    // none left, which gives an empty value. Without a dash both results are empty, even for label
    // abc, which does have a blank.
    const Case cases[] = {
        {"-label abc\n", "abc", "-label abc", "-label abc"},
        {"-label a b c \t\r\n", "a b c", "-label a b c", "-label a b c"},
        {"-label\n", "", "-label", "-label"},
        {"-label \n", "", "-label", "-label"},
        {"label abc\n", "", "", "label abc"},
        {"x -flag\n", "-flag", "-flag", "x -flag"},
        {" -scale 2", "-scale 2", "-scale 2", " -scale 2"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        EXPECT_EQ(getopt_string(line), c.string_value);
        EXPECT_EQ(line, c.stripped);
        // Both helpers strip the end of the line in place, so the second one needs a fresh copy.
        line = c.line;
        EXPECT_EQ(getopt_flag(line), c.flag_value);
        EXPECT_EQ(line, c.stripped);
    }
}

// ---- failures ----

TEST_F(OptionsTest, MissingFileIsReportedWithItsPath) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read_convert_options_from(options_path()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't read convert options. " + options_path() + "\n");
}

TEST_F(OptionsTest, ReadingAtStartEndsTheProgramTellingHowToCreateTheFile) {
    // The call runs in a child process, which inherits the fixture's HOME and so finds no file.
    // The message offers a printf command that creates a two-line file, ./ as dirname and model.c
    // as outputfile. The pattern is a regular expression, hence the escaped dots and backslashes.
    EXPECT_EXIT(read_convert_options(), testing::ExitedWithCode(255),
                R"(Can't read convert options\. .*missing\. Create it .*printf '\./\\nmodel\.c\\n' > )" +
                    options_path());
}

TEST_F(OptionsTest, WriteIntoMissingFolderWritesNothingAndSaysSo) {
    const auto path = dir / "missing" / ".tavocnvops";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_convert_options_to(path.string()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(err.find("Can't write convert options. " + path.string()), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(OptionsTest, RewriteReplacesTheFileKeepingModeAndLink) {
    const auto real = dir / "dotfiles-tavocnvops";
    write_text(real, "old\n");
    // 0600 is narrower than the mode a new file usually gets, so a writer that swapped in a new
    // file without carrying the mode over would be noticed.
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, options_path());
    fill_every_field();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(write_convert_options_to(options_path()));
    testing::internal::GetCapturedStdout();

    // Renaming a new file over the link's own path would turn the link into a plain file; the text
    // has to arrive in the file behind it.
    EXPECT_TRUE(std::filesystem::is_symlink(options_path()));
    EXPECT_EQ(read_text(real), every_field_file);
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

// ---- locating the file ----

TEST_F(OptionsTest, WithoutHomeTheLoginNamesPasswordEntryTells) {
    const passwd *pw = getpwuid(getuid());
    if (pw == nullptr || pw->pw_dir == nullptr || *pw->pw_dir == '\0')
        GTEST_SKIP() << "no password entry for this user";
    const std::string home = pw->pw_dir;
    const std::string expected = set_abs_path(home, ".tavocnvops");
    // An unset HOME and an empty one must behave alike: both fall through to the password entry.
    for (bool unset : {true, false}) {
        if (unset)
            unsetenv("HOME");
        else
            setenv("HOME", "", 1);
        testing::internal::CaptureStdout();
        const std::string path = getcnvoptpath_for(pw->pw_name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), home + "\n" + expected + "\n");
        EXPECT_EQ(path, expected);
    }
}

TEST_F(OptionsTest, HomeVariableComesBeforeTheLoginNamesPasswordEntry) {
    const passwd *pw = getpwuid(getuid());
    // With HOME set, a null, empty, unknown or real login must all give the same path, and the
    // unknown one is not even reported. The casts give the elements one common type, which the
    // braced list needs for its deduction.
    for (const char *login : {static_cast<const char *>(nullptr), "", "no-such-user-tavo",
                              pw != nullptr ? static_cast<const char *>(pw->pw_name) : ""}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const std::string path = getcnvoptpath_for(login);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), dir.string() + "\n" + options_path() + "\n");
        EXPECT_EQ(path, options_path());
    }
}

TEST_F(OptionsTest, HomeWithTrailingSlashGivesNoDoubleSlash) {
    setenv("HOME", (dir.string() + "/").c_str(), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(getcnvoptpath_for(nullptr), options_path());
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
}

TEST_F(OptionsTest, WithoutAnyHomeTheFileIsUnreadableAndUnwritable) {
    setenv("HOME", "", 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string path = getcnvoptpath_for(nullptr);
    EXPECT_EQ(path, "");
    EXPECT_FALSE(read_convert_options_from(path));
    EXPECT_FALSE(write_convert_options_to(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(err.find("Can't get login name.\n"), std::string::npos);
    EXPECT_NE(err.find("Can't read convert options. \n"), std::string::npos);
    EXPECT_NE(err.find("Can't write convert options"), std::string::npos);
}

TEST_F(OptionsTest, TooLongHomeGivesNoPathRatherThanACutOne) {
    // The home has 506 characters; a slash and the 11 of .tavocnvops make 518, over the limit of
    // 511. A path cut to 511, as set_abs_path would return it, would name a different file.
    setenv("HOME", ("/" + std::string(505, 'h')).c_str(), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(getcnvoptpath_for(nullptr), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 511"), std::string::npos);
    testing::internal::GetCapturedStdout();
}

// ---- path helpers and clamps ----

TEST(OptionPaths, SetAbsPathAndGetdir) {
    EXPECT_EQ(set_abs_path("", "f.c"), "f.c");
    EXPECT_EQ(set_abs_path("/out", "f.c"), "/out/f.c");
    EXPECT_EQ(set_abs_path("/out/", "f.c"), "/out/f.c");
    // The joined path is cut at 511 characters: 600 letters leave no room for the name at all,
    // while 509 letters leave room for the slash and the f.
    EXPECT_EQ(set_abs_path(std::string(600, 'd'), "f.c"), std::string(511, 'd'));
    EXPECT_EQ(set_abs_path(std::string(509, 'd'), "f.c"), std::string(509, 'd') + "/f");

    // The folder keeps its trailing slash, so a file name can be appended directly; a bare name
    // therefore gives ./ and not an empty string.
    EXPECT_EQ(getdir("/a/b/scene.tavo"), "/a/b/");
    EXPECT_EQ(getdir("scene.tavo"), "./");
    EXPECT_EQ(getdir("/scene.tavo"), "/");
    EXPECT_EQ(getdir("a/b/"), "a/b/");
    EXPECT_EQ(getdir(std::string(400, 'd') + "/f"), std::string(255, 'd'));
}

TEST(OptionClamps, UpperLimitThenLowerLimit) {
    EXPECT_EQ(maxminu32(5, 10, 1), 5u);
    EXPECT_EQ(maxminu32(20, 10, 1), 10u);
    EXPECT_EQ(maxminu32(0, 10, 1), 1u);
    // The full unsigned range must pass through; compared as signed numbers, 0xffffffff would be
    // -1 and the result 0.
    EXPECT_EQ(maxminu32(0xffffffffu, 0xffffffffu, 0), 0xffffffffu);
    EXPECT_EQ(maxminu32(5, 1, 10), 10u); // crossed limits: the lower one wins
    EXPECT_EQ(maxminf(0.5f, 1.0f, 0.0f), 0.5f);
    EXPECT_EQ(maxminf(2.0f, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(maxminf(-3.0f, 1.0f, -1.0f), -1.0f);
    EXPECT_EQ(maxminf(0.5f, 0.0f, 1.0f), 1.0f);
}
