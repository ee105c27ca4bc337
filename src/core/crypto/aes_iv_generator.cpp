/*
 * Produces random bytes by encrypting a running 16-byte counter under an AES-256 key and handing
 * out the results from a 64-byte pool. The constructor and reseed both start a new counter, and
 * randomBytes refills the pool whenever it runs dry.
 */
#include "core/crypto/aes_iv_generator.h"

#include <QRandomGenerator>

#include <cstring>
#include <stdexcept>

namespace KS {

namespace {
const char kSeedMessage[] = "Seed must consist of (at least) 16 bytes";
const char kKeyMessage[] = "Key must contain at least 32 bytes of data";

void systemRandom(unsigned char* out, int count)
{
    // Each 32-bit draw fills up to four bytes, lowest first.
    for (int i = 0; i < count; i += 4) {
        const quint32 v = QRandomGenerator::system()->generate();
        for (int b = 0; b < 4 && i + b < count; ++b)
            out[i + b] = static_cast<unsigned char>(v >> (8 * b));
    }
}
} // namespace

CAesIvGenerator::CAesIvGenerator(const QByteArray& seed, const QByteArray& key)
{
    if (!seed.isEmpty() && seed.size() < 16)
        throw std::invalid_argument(kSeedMessage);
    if (!key.isEmpty() && key.size() < 32)
        throw std::invalid_argument(kKeyMessage);
    unsigned char keyBytes[32];
    if (key.isEmpty())
        systemRandom(keyBytes, 32);
    else
        std::memcpy(keyBytes, key.constData(), 32);
    AES_set_encrypt_key(keyBytes, 256, &genKey);
    std::memset(keyBytes, 0, sizeof keyBytes);
    setFreshCounter(seed);
}

void CAesIvGenerator::reseed(const QByteArray& seed)
{
    if (seed.size() < 16)
        throw std::invalid_argument(kSeedMessage);
    setFreshCounter(seed);
}

void CAesIvGenerator::setFreshCounter(const QByteArray& seed)
{
    systemRandom(counter, 16);
    // The seed is mixed into system randomness, so equal seeds still give different counters.
    // Bytes past the sixteenth are ignored.
    for (int i = 0; i < 16 && i < seed.size(); ++i)
        counter[i] ^= static_cast<unsigned char>(seed.at(i));
    // Discards leftover bytes made from the previous counter.
    readPos = 0;
    available = 0;
}

void CAesIvGenerator::fillPool()
{
    for (int block = 0; block < 4; ++block) {
        AES_encrypt(counter, pool + 16 * block, &genKey);
        // Moves the counter on after each block, so the pool's four blocks come from different
        // inputs.
        for (int i = 0; i < 16; ++i) {
            if (++counter[i] != 0)
                break;
        }
    }
    readPos = 0;
    available = 64;
}

QByteArray CAesIvGenerator::randomBytes(int count)
{
    QByteArray out;
    out.reserve(qMax(count, 0));
    while (out.size() < count) {
        // Leftovers carry over between calls: four requests for 16 bytes use up one fill.
        if (available == 0)
            fillPool();
        const int take = qMin(available, count - out.size());
        out.append(reinterpret_cast<const char*>(pool + readPos), take);
        readPos += take;
        available -= take;
    }
    return out;
}

} // namespace KS
