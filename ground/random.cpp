/*
 * Holds the process-wide generator, created at first use with DEFAULT_PARTICLE_SEED.
 */
#include "random.h"

RandomSource& RandomSource::global() {
    static RandomSource source;
    return source;
}
