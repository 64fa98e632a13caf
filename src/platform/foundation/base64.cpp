#include "platform/foundation/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vlm::foundation {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit group, so that three bytes take two lookups.
const std::array<char, 8192>& pairTable() {
    static const std::array<char, 8192> table = [] {
        std::array<char, 8192> t{};
        for (int i = 0; i < 4096; ++i) {
            t[2 * i] = kAlphabet[i >> 6];
            t[2 * i + 1] = kAlphabet[i & 63];
        }
        return t;
    }();
    return table;
}

// Whole groups of three bytes from `in`; answers how many input bytes it consumed.
std::size_t encodeGroupsScalar(const unsigned char* in, std::size_t n, char* out) {
    const char* pairs = pairTable().data();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3, out += 4) {
        std::uint32_t a = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(out, pairs + 2 * (a >> 12), 2);
        std::memcpy(out + 2, pairs + 2 * (a & 0xFFF), 2);
    }
    return i;
}

#if defined(__x86_64__)
// Twenty-four bytes to thirty-two characters per step with byte shuffles: each 128-bit
// half takes twelve bytes, spread so that every 32-bit lane holds one group; two
// multiplications move the four 6-bit indices into bytes of their own, and each index
// becomes its character by adding an offset looked up from its range (A-Z, a-z, 0-9, +,
// /). Each half reads 16 bytes, so it stops while at least 28 remain.
__attribute__((target("avx2"))) std::size_t encodeGroupsAvx2(const unsigned char* in, std::size_t n, char* out) {
    const __m256i spread = _mm256_broadcastsi128_si256(_mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
    const __m256i offsets = _mm256_broadcastsi128_si256(_mm_setr_epi8(
        'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
        '+' - 62, '/' - 63, 'A', 0, 0));
    std::size_t i = 0;
    for (; i + 28 <= n; i += 24, out += 32) {
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12));
        __m256i v = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), spread);
        __m256i hi = _mm256_mulhi_epu16(_mm256_and_si256(v, _mm256_set1_epi32(0x0fc0fc00)), _mm256_set1_epi32(0x04000040));
        __m256i lo = _mm256_mullo_epi16(_mm256_and_si256(v, _mm256_set1_epi32(0x003f03f0)), _mm256_set1_epi32(0x01000010));
        __m256i indices = _mm256_or_si256(hi, lo);
        // 0..51 -> 0, 52..61 -> 1..10, 62 -> 11, 63 -> 12; then 0..25 -> 13.
        __m256i range = _mm256_subs_epu8(indices, _mm256_set1_epi8(51));
        __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), indices);
        range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
        __m256i chars = _mm256_add_epi8(_mm256_shuffle_epi8(offsets, range), indices);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chars);
    }
    return i;
}
#endif

std::size_t encodeGroups(const unsigned char* in, std::size_t n, char* out) {
    std::size_t done = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) done = encodeGroupsAvx2(in, n, out);
#endif
    return done + encodeGroupsScalar(in + done, n - done, out + done / 3 * 4);
}

}  // namespace

std::string base64Encode(std::string_view data) {
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    std::string encoded((n + 2) / 3 * 4, '\0');
    std::size_t i = encodeGroups(in, n, encoded.data());
    if (std::size_t rest = n - i) {
        char* out = encoded.data() + i / 3 * 4;
        std::uint32_t a = std::uint32_t(in[i]) << 16 | (rest == 2 ? std::uint32_t(in[i + 1]) << 8 : 0);
        out[0] = kAlphabet[a >> 18];
        out[1] = kAlphabet[(a >> 12) & 63];
        out[2] = rest == 2 ? kAlphabet[(a >> 6) & 63] : '=';
        out[3] = '=';
    }
    return encoded;
}

}  // namespace vlm::foundation
