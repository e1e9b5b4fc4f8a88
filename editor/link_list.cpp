#include "editor/link_list.h"

#include "tavo/run_command.h"

#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// The listing of a large scene has tens of thousands of lines: it is read in one piece and cut up
// in place, as scanf's "%999s" would cut it (a longer word goes on as the next token; a token ends
// at a zero byte as a C string would).
std::vector<LinkLine> read_link_lines(std::FILE *fp) {
    std::string text;
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, fp)) > 0;)
        text.append(block, n);
    std::vector<LinkLine> lines;
    std::size_t at = 0;
    auto token = [&](std::string &out) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        std::size_t start = at;
        while (at < text.size() && at - start < 999 && !isBlank(text[at]))
            ++at;
        out.assign(text.data() + start, at - start);
        out.resize(std::strlen(out.c_str()));
        return at > start;
    };
    LinkLine line;
    while (token(line.parent) && token(line.child) && token(line.parentLabel) && token(line.childLabel))
        lines.push_back(line);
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
