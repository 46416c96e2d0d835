/*
 * Codec for the FastLZ block format (levels 1 and 2), under the library's own
 * function names.
 *
 * A block is a sequence of instructions: literal runs and back-references into
 * the bytes already produced. The top three bits of the first byte give the
 * level minus one. The encoder here makes valid blocks of either level; it
 * does not try to match the original library's output byte for byte.
 */
#ifndef STANDINS_FASTLZ_FASTLZ_H_
#define STANDINS_FASTLZ_FASTLZ_H_

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Compresses length bytes of input into output at level 1 or 2 and returns the
 * number of bytes written; 0 for an empty input or another level. The block
 * always ends in a literal run (the last 12 input bytes, or all of a shorter
 * input), so any decoder of the format reads it.
 * output must hold at least max(66, length + length / 32 + 16) bytes: an
 * incompressible input grows by one byte in 32.
 */
int fastlz_compress_level(int level, const void* input, int length, void* output);

/*
 * Decodes a block of either level (taken from its first byte) into output and
 * returns the number of bytes produced. Blocks that end in a match, as older
 * encoders wrote them, decode too. Returns 0, having written nothing past
 * output + maxout, when the block is empty, names another level, is truncated,
 * refers before the start of the output, or would produce more than maxout
 * bytes.
 */
int fastlz_decompress(const void* input, int length, void* output, int maxout);

#ifdef __cplusplus
}
#endif

#endif /* STANDINS_FASTLZ_FASTLZ_H_ */
