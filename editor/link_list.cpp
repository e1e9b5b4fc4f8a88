#include "editor/link_list.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

extern char **environ;

std::vector<LinkLine> read_link_lines(std::FILE *fp) {
    std::vector<LinkLine> lines;
    char a[1000], b[1000], c[1000], d[1000];
    while (std::fscanf(fp, "%999s %999s %999s %999s", a, b, c, d) == 4)
        lines.push_back({a, b, c, d});
    return lines;
}

std::string links_program() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string beside(self, std::size_t(n));
        beside = beside.substr(0, beside.rfind('/') + 1) + "tavolinks";
        if (access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return "tavolinks";
}

void LinkListFile::remove() {
    if (_path.empty())
        return;
    unlink(_path.c_str());
    _path.clear();
}

bool LinkListFile::run(const std::string &program, const char *scenePath) {
    remove();
    const char *tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/tavoeditor_links.XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    _path = pattern;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fd);
    std::string arg0 = program;
    std::string arg1 = scenePath;
    char *argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    if (rc != 0) {
        remove();
        return false;
    }
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}
