#pragma once

#include <QByteArray>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>

namespace KS {

// Source of initialisation vectors: AES-256 in counter mode over a key and a
// counter drawn from the system's random source, so no two cipher objects
// share an IV sequence.
class CAesIvGenerator
{
public:
    // An empty seed or key means none; a seed of 1 to 15 bytes or a key of 1 to
    // 31 bytes throws std::invalid_argument.
    explicit CAesIvGenerator(const QByteArray& seed = {}, const QByteArray& key = {});

    void reseed(const QByteArray& seed);
    QByteArray randomBytes(int count);

private:
    void setFreshCounter(const QByteArray& seed);
    void fillPool();

    AES_KEY genKey;
    unsigned char counter[16];
    unsigned char pool[64];
    int readPos = 0;
    int available = 0;
};

} // namespace KS
