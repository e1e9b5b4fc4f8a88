// Where the options file lives, and the two path helpers of the options module.
#include "tavo/options.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string join_path(std::string_view dir, std::string_view fn) {
    std::string path(dir);
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += fn;
    return path;
}

std::string home_from_password_entry(const char *login) {
    if (login == nullptr || *login == '\0') {
        std::fputs("Can't get login name.\n", stderr);
        return {};
    }
    const passwd *pw = getpwnam(login);
    if (pw == nullptr || pw->pw_dir == nullptr || *pw->pw_dir == '\0') {
        std::fprintf(stderr, "Can't get password entry for %s.\n", login);
        return {};
    }
    return pw->pw_dir;
}

} // namespace

std::string set_abs_path(std::string_view dir, std::string_view fn) {
    std::string path = join_path(dir, fn);
    if (path.size() > cnvopt_path_max)
        path.resize(cnvopt_path_max);
    return path;
}

std::string getdir(std::string_view fn) {
    std::size_t slash = fn.rfind('/');
    if (slash == std::string_view::npos)
        return "./";
    return std::string(fn.substr(0, std::min(slash + 1, cnvopt_dir_max)));
}

std::string getcnvoptpath() {
    return getcnvoptpath_for(getlogin());
}

// $HOME first: it is what the user (or a script, or a test) says home is; a desktop session
// with a login name may set it elsewhere than the password entry on purpose. Without it the
// login name's password entry tells.
std::string getcnvoptpath_for(const char *login) {
    std::string home;
    if (const char *env = std::getenv("HOME"); env != nullptr && *env != '\0')
        home = env;
    else
        home = home_from_password_entry(login);
    if (home.empty()) {
        std::fputs("Can't find a home directory for the convert options (HOME is not set).\n", stderr);
        return {};
    }
    std::printf("%s\n", home.c_str());
    // A cut path would name some other file; better to have none.
    std::string path = join_path(home, optionfile);
    if (path.size() > cnvopt_path_max) {
        std::fprintf(stderr, "Path of the convert options is longer than %zu characters: %s\n",
                     cnvopt_path_max, path.c_str());
        return {};
    }
    std::printf("%s\n", path.c_str());
    return path;
}
