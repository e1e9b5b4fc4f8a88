// The writer's primitives (tavo/writer_put.h).
#include "tavo/writer_put.h"

void put_bytes(TavoWriter &w, const void *data, std::size_t n) {
    if (w.failed || n == 0)
        return;
    // The writer owns its stream alone; unlocked writes spare a lock per record on large scenes.
    if (fwrite_unlocked(data, 1, n, w.fp) != n)
        w.failed = true;
}

namespace {

void put_zeros(TavoWriter &w, std::uint64_t n) {
    static const std::uint8_t zeros[4096] = {};
    while (n > 0 && !w.failed) {
        std::size_t chunk = std::min<std::uint64_t>(n, sizeof zeros);
        put_bytes(w, zeros, chunk);
        n -= chunk;
    }
}

} // namespace

void put_block(TavoWriter &w, std::span<const std::uint8_t> block, std::uint64_t len) {
    std::size_t have = std::min<std::uint64_t>(len, block.size());
    put_bytes(w, block.data(), have);
    put_zeros(w, len - have);
}

void put_word_array(TavoWriter &w, const void *words, std::size_t have, std::uint64_t count) {
    // Converted a chunk at a time so that a long array costs one file write per chunk.
    std::uint8_t buf[4096];
    const auto *src = static_cast<const std::uint8_t *>(words);
    std::size_t nbytes = std::min<std::uint64_t>(have, count) * 4;
    for (std::size_t done = 0; done < nbytes && !w.failed;) {
        std::size_t chunk = std::min(nbytes - done, sizeof buf);
        store_words(buf, src + done, chunk);
        put_bytes(w, buf, chunk);
        done += chunk;
    }
    put_zeros(w, (count - nbytes / 4) * 4);
}

void put_ext(TavoWriter &w, u32 k_len, const ExtBlock &k_ext, u32 u_len, const ExtBlock &u_ext) {
    if (w.rules.older)
        return;
    put_block(w, k_ext, k_len);
    put_block(w, u_ext, u_len);
}
