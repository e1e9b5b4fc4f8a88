#include "editor/link_list.h"

#include "tavo/run_command.h"

#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    _error = 0;
    _status = 0;
    const char *tmpdir = std::getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/tavoeditor_links.XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        _error = errno;
        return false;
    }
    _path = pattern;

    errno = 0;
    _status = run_command({"", {program, scenePath}}, fd);
    close(fd);
    if (_status < 0)
        _error = errno ? errno : ENOENT;
    if (_status != 0) {
        remove();
        return false;
    }
    return true;
}

std::string LinkListFile::reason() const {
    if (_error)
        return std::strerror(_error);
    if (_status > 0)
        return "exited with status " + std::to_string(_status);
    return "";
}
