// tavoedit's link edits, on the table operations the editor's graph gestures use.
#include "tools/tavoedit_edits.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "tavo/edit/links.h"
#include "tavo/edit/node_name.h"

namespace {

// The table operations trace every step on standard output for the editor's log; a scripted edit
// keeps its output for what the user asked.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    QuietStdout(const QuietStdout &) = delete;
    QuietStdout &operator=(const QuietStdout &) = delete;

private:
    int saved_;
};

// "" when every word names a record kind, else the reason naming the first that does not.
std::string unknown_node(std::initializer_list<const char *> names) {
    for (const char *name : names)
        if (tagofnd(name) == 0)
            return std::string(name) + " is not the name of a record's node";
    return "";
}

// The edit as the editor makes it, after the checks a command line needs and a graph does not:
// every name must stand for a record, and a link to unlink or move must be there.
std::string run(const char *warning, std::initializer_list<const char *> names, const char *parent,
                const char *child, const std::function<int(std::string *)> &edit) {
    QuietStdout quiet;
    std::string reason = unknown_node(names);
    if (reason.empty() && parent && !link_in_tables(parent, child))
        reason = std::string(parent) + " has no link to " + child;
    if (reason.empty() && !edit(&reason) && reason.empty())
        reason = "refused";
    return reason.empty() ? "" : std::string(warning) + " " + reason;
}

} // namespace

std::string edit_link(char *const *args) {
    return run("Can't add link!", {args[0], args[1]}, nullptr, nullptr,
               [&](std::string *why) { return tavoAddLink(args[0], args[1], why); });
}

std::string edit_unlink(char *const *args) {
    return run("Can't delete link!", {args[0], args[1]}, args[0], args[1],
               [&](std::string *why) { return tavoDeleteLink(args[0], args[1], why); });
}

std::string edit_relink(char *const *args) {
    return run("Can't change link!", {args[0], args[1], args[2], args[3]}, args[0], args[1],
               [&](std::string *why) { return tavoModifyLink(args[0], args[1], args[2], args[3], why); });
}
