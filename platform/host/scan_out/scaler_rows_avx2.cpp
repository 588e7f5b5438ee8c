// The scaler's row steps in AVX2, eight pixels at a time; chosen at run time, so the
// program still runs on a processor without it.
#include <immintrin.h>
#include <stddef.h>
#include <stdint.h>

#include "host/scan_out/scaler_rows.hpp"

namespace host::scaling {

namespace {

#define AVX2 __attribute__((target("avx2")))

// Eight pixels of a and b mixed, the weights of `low` and `high` in unpack order.
AVX2 inline __m256i mix8(__m256i a, __m256i b, __m256i low, __m256i high) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i whole = _mm256_set1_epi16(256);
  const __m256i keep_low = _mm256_sub_epi16(whole, low);
  const __m256i keep_high = _mm256_sub_epi16(whole, high);
  __m256i mixed_low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), keep_low),
                                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), low));
  __m256i mixed_high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), keep_high),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), high));
  return _mm256_packus_epi16(_mm256_srli_epi16(mixed_low, 8), _mm256_srli_epi16(mixed_high, 8));
}

// An exact whole multiple: each load of eight picture pixels makes `repeat` blocks of
// window pixels.
AVX2 void repeat_avx2(const uint32_t* picture_row, int picture_width, const ColumnPlan& plan, uint32_t* out) {
  const size_t repeat = static_cast<size_t>(plan.repeat);
  __m256i spread[8];
  for (size_t j = 0; j < repeat; ++j) spread[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.spread[j].data()));
  int x = 0;
  for (; x + 8 <= picture_width; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture_row + x));
    uint32_t* to = out + static_cast<size_t>(x) * repeat;
    for (size_t j = 0; j < repeat; ++j)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + j * 8), _mm256_permutevar8x32_epi32(pixels, spread[j]));
  }
  for (size_t window_x = static_cast<size_t>(x) * repeat; window_x < plan.taps.size(); ++window_x)
    out[window_x] = picture_row[plan.taps[window_x].first];
}

AVX2 void widen_avx2(const uint32_t* picture_row, int picture_width, const ColumnPlan& plan, uint32_t* out) {
  if (plan.repeat != 0) return repeat_avx2(picture_row, picture_width, plan, out);
  const size_t blocks = plan.blocks.size();
  for (size_t block = 0; block < blocks; ++block) {
    const ColumnBlock& columns = plan.blocks[block];
    const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.index));
    const uint32_t* from = picture_row + columns.base;
    __m256i first = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), index);
    if (columns.mixes) {
      __m256i second =
          _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1)), index);
      first = mix8(first, second, _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.low)),
                   _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.high)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + block * 8), first);
  }
  const size_t count = plan.taps.size();
  for (size_t x = blocks * 8; x < count; ++x) {
    const Tap tap = plan.taps[x];
    out[x] = tap.weight == 0 ? picture_row[tap.first] : mix_pixel(picture_row[tap.first], picture_row[tap.second], tap.weight);
  }
}

AVX2 void blend_avx2(const uint32_t* upper, const uint32_t* lower, uint32_t weight, int count, uint32_t* out) {
  const __m256i w = _mm256_set1_epi16(static_cast<short>(weight));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), mix8(a, b, w, w));
  }
  for (; x < count; ++x) out[x] = mix_pixel(upper[x], lower[x], weight);
}

// Streaming stores want 32-byte aligned addresses: the pixels before the first such one
// and after the last whole block are stored one by one.
AVX2 void store_avx2(const uint32_t* row, int count, uint32_t* out) {
  int x = 0;
  for (; x < count && reinterpret_cast<uintptr_t>(out + x) % 32 != 0; ++x) out[x] = row[x];
  for (; x + 8 <= count; x += 8) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x)));
  }
  for (; x < count; ++x) out[x] = row[x];
}

// Streamed lines reach memory in no given order, and a fence waits for all of them: once a
// draw, as each costs that wait.
AVX2 void stored_avx2() { _mm_sfence(); }

const RowCode avx2_code = {widen_avx2, blend_avx2, store_avx2, stored_avx2};

}  // namespace

const RowCode* avx2_rows() { return __builtin_cpu_supports("avx2") ? &avx2_code : nullptr; }

}  // namespace host::scaling
