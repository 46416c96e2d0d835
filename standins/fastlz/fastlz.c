#include "fastlz.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

/*
 * Instruction forms, by the top three bits T of the opcode byte C:
 *   T = 0      literal run of (C & 31) + 1 bytes, which follow.
 *   T = 1..6   match of T + 2 bytes; one byte B follows.
 *   T = 7      long match. Level 1: one byte E, then B; length 9 + E.
 *              Level 2: bytes summed while they are 255 (the first smaller one
 *              ends the sum), then B; length 9 + sum.
 * A match copies from distance ((C & 31) << 8) + B + 1 back in the output.
 * Level 2 alone: when C & 31 is 31 and B is 255, two more bytes (high first)
 * give D and the distance is D + 8192.
 */

enum {
  kMaxLiteralRun = 32,
  kMinMatch = 3,
  kShortMatchLimit = 8,
  kLevel1MaxMatch = 264,
  kLevel1MaxDistance = 8192,
  kLevel2NearLimit = 8191,
  kLevel2FarBase = 8192,
  kLevel2MaxDistance = 8192 + 65535,
  kMinFarMatch = 5,
  kHashBits = 13,
  /* No match reaches into the last bytes of a block: every block ends in a
   * literal run, which decoders that check their input bounds before a far
   * match's extra bytes require. */
  kTailLiterals = 12
};

/* Unaligned little-endian loads (every Windows target is little-endian). */
static uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

static uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

static unsigned TrailingZeroBits(uint64_t v) {
#if defined(_MSC_VER) && !defined(__clang__)
  unsigned long index;
  _BitScanForward64(&index, v);
  return (unsigned)index;
#else
  return (unsigned)__builtin_ctzll(v);
#endif
}

/* Hash of the three bytes in the low 24 bits of v. */
static uint32_t Hash3(uint32_t v) { return (v * 2654435761u) >> (32 - kHashBits); }

/* How many bytes from a and b agree, at most limit; eight at a time. */
static size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n + 8 <= limit) {
    uint64_t diff = Load64(a + n) ^ Load64(b + n);
    if (diff != 0) return n + TrailingZeroBits(diff) / 8;
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

static uint8_t* EmitLiterals(uint8_t* op, const uint8_t* from, size_t count) {
  while (count > 0) {
    size_t run = count < kMaxLiteralRun ? count : kMaxLiteralRun;
    *op++ = (uint8_t)(run - 1);
    memcpy(op, from, run);
    op += run;
    from += run;
    count -= run;
  }
  return op;
}

static uint8_t* EmitMatch(uint8_t* op, int level, size_t length, size_t distance) {
  int far = level == 2 && distance > kLevel2NearLimit;
  size_t code = far ? (31u << 8) | 255u : distance - 1;
  if (length <= kShortMatchLimit) {
    *op++ = (uint8_t)(((length - 2) << 5) | (code >> 8));
  } else {
    size_t extra = length - 9;
    *op++ = (uint8_t)((7u << 5) | (code >> 8));
    if (level == 2) {
      for (; extra >= 255; extra -= 255) *op++ = 255;
    }
    *op++ = (uint8_t)extra;
  }
  *op++ = (uint8_t)(code & 255);
  if (far) {
    size_t d = distance - kLevel2FarBase;
    *op++ = (uint8_t)(d >> 8);
    *op++ = (uint8_t)(d & 255);
  }
  return op;
}

int fastlz_compress_level(int level, const void* input, int length, void* output) {
  if ((level != 1 && level != 2) || length <= 0) return 0;
  const uint8_t* in = (const uint8_t*)input;
  uint8_t* out = (uint8_t*)output;
  uint8_t* op = out;
  size_t n = (size_t)length;
  size_t max_distance = level == 1 ? kLevel1MaxDistance : kLevel2MaxDistance;
  /* Matches end at or before match_end, so four-byte loads below it stay
   * inside the input. */
  size_t match_end = n > kTailLiterals ? n - kTailLiterals : 0;
  uint32_t table[1u << kHashBits];
  memset(table, 0, sizeof table);

  size_t anchor = 0;
  size_t pos = 1;
  while (pos + kMinMatch <= match_end) {
    uint32_t sequence = Load32(in + pos) & 0xFFFFFFu;
    uint32_t h = Hash3(sequence);
    size_t candidate = table[h];
    table[h] = (uint32_t)pos;
    size_t distance = pos - candidate;
    /* One branch for both tests: on incompressible input the distance test
     * alone is a coin toss the branch predictor loses. */
    if ((distance > max_distance) | ((Load32(in + candidate) & 0xFFFFFFu) != sequence)) {
      ++pos;
      continue;
    }
    size_t limit = match_end - pos;
    if (level == 1 && limit > kLevel1MaxMatch) limit = kLevel1MaxMatch;
    size_t length_found = kMinMatch + CommonLength(in + candidate + kMinMatch, in + pos + kMinMatch,
                                                   limit - kMinMatch);
    if (level == 2 && distance > kLevel2NearLimit && length_found < kMinFarMatch) {
      ++pos;
      continue;
    }
    op = EmitLiterals(op, in + anchor, pos - anchor);
    op = EmitMatch(op, level, length_found, distance);
    pos += length_found;
    anchor = pos;
    table[Hash3(Load32(in + pos - 1) & 0xFFFFFFu)] = (uint32_t)(pos - 1);
  }
  op = EmitLiterals(op, in + anchor, n - anchor);
  if (level == 2) out[0] |= (uint8_t)(1u << 5);
  return (int)(op - out);
}

int fastlz_decompress(const void* input, int length, void* output, int maxout) {
  if (length <= 0 || maxout <= 0) return 0;
  const uint8_t* ip = (const uint8_t*)input;
  const uint8_t* ip_end = ip + length;
  uint8_t* out = (uint8_t*)output;
  uint8_t* op = out;
  uint8_t* op_end = out + maxout;
  int level = (*ip >> 5) + 1;
  if (level != 1 && level != 2) return 0;

  size_t ctrl = *ip++ & 31u;
  for (;;) {
    if (ctrl < 32) {
      size_t run = ctrl + 1;
      if ((size_t)(ip_end - ip) < run || (size_t)(op_end - op) < run) return 0;
      /* A fixed-size copy is cheaper than one of run bytes; its extra bytes
       * land in room the output has and are overwritten next. */
      if ((size_t)(ip_end - ip) >= kMaxLiteralRun && (size_t)(op_end - op) >= kMaxLiteralRun) {
        memcpy(op, ip, kMaxLiteralRun);
      } else {
        memcpy(op, ip, run);
      }
      ip += run;
      op += run;
    } else {
      size_t room = (size_t)(op_end - op);
      size_t match = (ctrl >> 5) + 2;
      size_t offset = (ctrl & 31u) << 8;
      if (match == 9) {
        size_t code;
        do {
          if (ip >= ip_end) return 0;
          code = *ip++;
          match += code;
          if (match > room) return 0;
        } while (level == 2 && code == 255);
      }
      if (ip >= ip_end) return 0;
      size_t low = *ip++;
      size_t distance = offset + low + 1;
      if (level == 2 && low == 255 && offset == (31u << 8)) {
        if (ip_end - ip < 2) return 0;
        distance = (((size_t)ip[0] << 8) | ip[1]) + kLevel2FarBase;
        ip += 2;
      }
      if (distance > (size_t)(op - out) || match > room) return 0;
      const uint8_t* ref = op - distance;
      if (distance >= 8 && room >= match + 8) {
        /* Eight bytes at a time: each piece's source lies wholly before its
         * destination, so overlapping matches repeat correctly. */
        uint8_t* end = op + match;
        do {
          memcpy(op, ref, 8);
          op += 8;
          ref += 8;
        } while (op < end);
        op = end;
      } else if (distance >= match) {
        memcpy(op, ref, match);
        op += match;
      } else {
        /* Overlapping copy repeats the last distance bytes. */
        for (size_t i = 0; i < match; ++i) *op++ = *ref++;
      }
    }
    if (ip >= ip_end) break;
    ctrl = *ip++;
  }
  return (int)(op - out);
}
