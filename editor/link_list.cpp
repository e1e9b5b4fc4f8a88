/*
 * Runs the listing program into a temporary file and turns such a listing back into links.
 * LinkListFile::run starts the program and owns the output file, whose path the caller opens for
 * reading. for_each_link_line then draws tokens from a buffered reader and hands them on in groups
 * of four, and read_link_lines collects those groups into a vector.
 */
#include "editor/link_list.h"

#include "tavo/run_command.h"

#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The listing's words, read through a buffer of its own and cut as scanf's "%999s" cuts them: a
// longer word goes on as the next token, and a token ends at a zero byte as a C string would.
class Tokens {
public:
    explicit Tokens(std::FILE *fp) : _fp(fp) {}

    bool next(std::string &token) {
        token.clear();
        int c;
        // peek() refills the buffer when it runs out, so blanks and words may span two reads.
        while ((c = peek()) != EOF && isBlank(c))
            ++_at;
        std::size_t length = 0;
        // Each pass appends the stretch of the word that lies in the buffer, at least one byte
        // since peek() has just seen it. A word of 1000 characters gives a token of 999 and then
        // one of 1.
        while (length < 999 && (c = peek()) != EOF && !isBlank(c)) {
            std::size_t run = 0;
            while (_at + run < _end && length + run < 999 && !isBlank(_buffer[_at + run]))
                ++run;
            token.append(_buffer + _at, run);
            _at += run;
            length += run;
        }
        token.resize(std::strlen(token.c_str()));
        // The length counts the bytes consumed, not those kept, so a word that starts with a zero
        // byte is an empty token and not the end of input.
        return length > 0;
    }

private:
    int peek() {
        if (_at == _end) {
            _at = 0;
            _end = std::fread(_buffer, 1, sizeof _buffer, _fp);
        }
        // The cast keeps a 0xff byte from being taken for EOF.
        return _at < _end ? static_cast<unsigned char>(_buffer[_at]) : EOF;
    }

    std::FILE *_fp;
    char _buffer[1 << 16];
    std::size_t _at = 0, _end = 0;
};

} // namespace

// Line breaks count as any other blank, so a missing field shifts all later ones. The same
// LinkLine is refilled for each call, so `take` must copy what it keeps. Reading runs ahead in
// blocks, which leaves fp past the last token used.
void for_each_link_line(std::FILE *fp, const std::function<void(const LinkLine &)> &take) {
    Tokens tokens(fp);
    LinkLine line;
    while (tokens.next(line.parent) && tokens.next(line.child) && tokens.next(line.parentLabel) &&
           tokens.next(line.childLabel))
        take(line);
}

std::vector<LinkLine> read_link_lines(std::FILE *fp) {
    std::vector<LinkLine> lines;
    for_each_link_line(fp, [&](const LinkLine &line) { lines.push_back(line); });
    return lines;
}

std::string links_program() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        // readlink writes no terminating zero, so the string is built from the returned length.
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
    // Recorded before the program runs, so that remove() can delete the file if it fails. mkstemp
    // has by now replaced the X's with the real name.
    _path = pattern;

    const CommandResult result = run_command({"", {program, scenePath}}, fd);
    close(fd);
    _status = result.status;
    _error = result.error;
    if (_status != 0) {
        // remove() leaves _status and _error alone, so reason() can still explain the failure.
        remove();
        return false;
    }
    return true;
}

std::string LinkListFile::reason() const {
    // An errno value comes first: when mkstemp fails no program has run and _status is still 0.
    if (_error)
        return std::strerror(_error);
    if (_status > 0)
        return "exited with status " + std::to_string(_status);
    return "";
}
