// Decoder for the container, strict about damage: it never reads outside the given bytes and
// never allocates more than the container could possibly describe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace krimpa {

// Checks the 16-byte header (`available` bytes of it at data) against a container of `file_size`
// bytes: the magic, the area offsets in order and within the file, a size the flags can describe.
// Done before the rest is read, so a file that is no container is refused at its first bytes.
bool check_header(const std::uint8_t *data, std::size_t available, std::uint64_t file_size,
                  std::string &problem);

// Fills out with the uncompressed data and returns true, or returns false and sets problem to a
// short description of the damage.
bool decode_container(const std::uint8_t *data, std::size_t size, std::vector<std::uint8_t> &out,
                      std::string &problem);

} // namespace krimpa
