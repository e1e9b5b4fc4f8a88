// The converter's argument list, and the converter started with it.
#include "test_options_support.h"

#include <sys/stat.h>

namespace {

using Args = std::vector<std::string>;

// A stand-in converter that records its working directory and each argument on a line.
const char *const recording_converter = "#!/bin/sh\n"
                                        "pwd -P > cwd.out\n"
                                        "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done > args.out\n"
                                        "exit 0\n";

} // namespace

TEST_F(OptionsTest, EmptyRecordStartsTheConverterWithNoOptions) {
    // With every field empty only the program name is left. It is relative, as is the folder the
    // converter is started in.
    const CommandLine cmd = cmd_tavobake();
    EXPECT_EQ(cmd.workdir, "../oviprev");
    EXPECT_EQ(cmd.args, Args{"./tavobake"});
}

TEST_F(OptionsTest, OptionsComeInTheirFixedOrder) {
    // The fields are set in another order than the arguments come out, so the order must come from
    // the function. The folder appears only joined to the info name, as /out/info, while the
    // header file, output file and label yield no argument here.
    set_opt_field(ngops.dirname, "/out");
    set_opt_field(ngops.headerfile, "h.h");
    set_opt_field(ngops.outputfile, "o.c");
    set_opt_field(ngops.label, "lab");
    set_opt_field(ngops.scale, "2");
    set_opt_field(ngops.tavoinfo, "info");
    set_opt_field(ngops.nocomdef, "-nocomdef");
    set_opt_field(ngops.number_vertex, "16");
    set_opt_field(ngops.cache_size, "32");
    set_opt_field(ngops.strictflat, "yes"); // any text switches a flag on
    set_opt_field(ngops.noalignpad, "-noalignpad");
    set_opt_field(ngops.outputobj, "tree");
    set_opt_field(ngops.nogeomclr, "-nogeomclr");
    set_opt_field(ngops.regmask, "0");
    set_opt_field(ngops.outmask, "1");
    set_opt_field(ngops.preview, "3");
    set_opt_field(ngops.vtxseg, "5");
    set_opt_field(ngops.imgseg, "6");
    set_opt_field(ngops.clutseg, "7");
    set_opt_field(ngops.strictcidx, "-strictcidx");
    EXPECT_EQ(
        cmd_tavobake().args,
        (Args{"./tavobake",  "-scale",  "2",        "-tavoinfo", "/out/info", "-vtxshare",   "16",
              "-vtxcache",   "32",      "-regmask", "0",         "-nocomdef", "-strictflat", "-noalignpad",
              "-nogeomclr",  "-outobj", "tree",     "-outmask",  "1",         "-preview",    "3",
              "-strictcidx", "-vtxseg", "5",        "-imgseg",   "6",         "-clutseg",    "7"}));
}

TEST_F(OptionsTest, SomeOptionsOnlyAndCallerAppends) {
    // No folder is set this time, so the info name is passed as it is, without a leading slash.
    set_opt_field(ngops.tavoinfo, "info");
    set_opt_field(ngops.strictcidx, "-strictcidx");
    set_opt_field(ngops.clutseg, "7");
    CommandLine cmd = cmd_tavobake();
    // add returns the command line itself, so calls can be chained, and the new arguments go after
    // all the options.
    cmd.add("-label", "prev").add("tavopv");
    EXPECT_EQ(cmd.args, (Args{"./tavobake", "-tavoinfo", "info", "-strictcidx", "-clutseg", "7", "-label",
                              "prev", "tavopv"}));
}

class RunCommandTest : public OptionsTest {
protected:
    std::filesystem::path prev;

    // work/ is the editor's folder, so "../oviprev" is prev.
    void SetUp() override {
        // The base fixture has to run first, because the folders below are built from dir.
        OptionsTest::SetUp();
        prev = dir / "oviprev";
        std::filesystem::create_directories(dir / "work");
        std::filesystem::create_directories(prev);
        write_text(prev / "tavobake", recording_converter);
        // The script is written as a plain text file and cannot be started until it has the
        // execute permission.
        std::filesystem::permissions(prev / "tavobake", std::filesystem::perms::owner_all);
        // The working folder belongs to the whole process, and the relative "../oviprev" is
        // resolved from it.
        std::filesystem::current_path(dir / "work");
    }

    // Runs the command with the error output captured and kept, so that a failed assertion can
    // show what was reported.
    int run(const CommandLine &cmd) {
        testing::internal::CaptureStderr();
        int status = run_command(cmd).status;
        last_stderr = testing::internal::GetCapturedStderr();
        return status;
    }

    std::string last_stderr;
};

TEST_F(RunCommandTest, EachValueReachesTheConverterAsOneUnchangedArgument) {
    // Blanks, quotes, wildcards and command substitutions all mean something to a shell. An
    // argument that passed through one unquoted would arrive split, changed or executed.
    const std::string hostile[] = {"two words",      "it's \"quoted\"", "a;touch pwned",
                                   "$(touch pwned)", "`touch pwned`",   "*",
                                   "tab\there",      "back\\slash"};
    set_opt_field(ngops.scale, hostile[0]);
    set_opt_field(ngops.outputobj, hostile[1]);
    set_opt_field(ngops.outmask, hostile[2]);
    set_opt_field(ngops.preview, hostile[3]);
    set_opt_field(ngops.vtxseg, hostile[4]);
    set_opt_field(ngops.imgseg, hostile[5]);
    set_opt_field(ngops.clutseg, hostile[6]);
    set_opt_field(ngops.regmask, hostile[7]);
    CommandLine cmd = cmd_tavobake();
    // An empty argument must arrive too, as the line <>, and not be dropped.
    cmd.add("tavopv").add("");

    ASSERT_EQ(run(cmd), 0) << last_stderr;
    std::string expected;
    // Counting starts at 1 because "$@" in the script leaves out the program name.
    for (std::size_t i = 1; i < cmd.args.size(); ++i)
        expected += "<" + cmd.args[i] + ">\n";
    EXPECT_EQ(read_text(prev / "args.out"), expected);
    // pwd -P prints the path with symbolic links resolved, so the expected one is made canonical
    // as well.
    EXPECT_EQ(read_text(prev / "cwd.out"), std::filesystem::canonical(prev).string() + "\n");
    // Had one of the touch commands been run, its file would be in the converter's folder or in
    // the editor's.
    EXPECT_FALSE(std::filesystem::exists(prev / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "work" / "pwned"));
}

TEST_F(RunCommandTest, AllFieldsEmptyRunsTheConverterWithoutArguments) {
    ASSERT_EQ(run(cmd_tavobake()), 0) << last_stderr;
    // An unset field must add no argument at all; passed as an empty one it would show up as <>.
    EXPECT_EQ(read_text(prev / "args.out"), "");
}
