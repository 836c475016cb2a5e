/*
 * Makes and checks password hashes and recognises the older password codes. HashPassword and
 * CheckPassword both go through derive, so a typed password is prepared just as it was when its
 * hash was made, and parseHash reads back the four parts that HashPassword joins. The work factor
 * is shared state: it sets the cost of new hashes and decides which matching ones are marked for
 * replacement. Acting on that mark is left to the caller.
 */
#include "shell/routines/passwords.h"
#include <algorithm>
#include "shell/routines/text.h"
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace shell {

namespace {

constexpr auto kScheme = "pbkdf2";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Hashes of another work factor are still read; these bounds keep a
// damaged row from asking for an absurd amount of work.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

// Gives an empty array when OpenSSL fails. Trimming and UTF-8 are part of the stored format:
// changing either would stop existing hashes from matching.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray text = password.trimmed().toUtf8();
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// On false, `parsed` may be partly filled and must not be used. fromHex skips characters that are
// not hex digits, so the exact length of 32 bytes is what catches a damaged or cut hash.
bool parseHash(const QString& stored, ParsedHash& parsed)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme))
        return false;
    bool ok = false;
    parsed.iterations = parts[1].toInt(&ok);
    if (!ok || parsed.iterations < kMinIterations || parsed.iterations > kMaxIterations)
        return false;
    parsed.salt = QByteArray::fromHex(parts[2].toLatin1());
    parsed.hash = QByteArray::fromHex(parts[3].toLatin1());
    return !parsed.salt.isEmpty() && parsed.hash.size() == kHashBytes;
}

int& workFactor()
{
    static int iterations = kPasswordIterations;
    return iterations;
}

} // namespace

int PasswordWorkFactor() { return workFactor(); }

void SetPasswordWorkFactor(int iterations)
{
    // The bounds are the ones parseHash accepts, so a new hash can be read back; 500 becomes 1000.
    workFactor() = std::clamp(iterations, kMinIterations, kMaxIterations);
}

QString HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        return {};
    const int iterations = PasswordWorkFactor();
    const QByteArray hash = derive(password, salt, iterations);
    // An empty result must not be stored: CheckPassword refuses an empty stored text, whatever is
    // typed.
    if (hash.isEmpty())
        return {};
    return QLatin1String(kScheme) + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool IsPasswordHash(const QString& stored)
{
    ParsedHash parsed;
    return parseHash(stored, parsed);
}

bool IsLegacyPasswordCode(const QString& stored)
{
    const QString text = stored.trimmed();
    return !text.isEmpty() && !text.startsWith(QLatin1String(kScheme) + QLatin1Char('$'));
}

// The pairs overlap, since i moves one digit at a time, and the last digit stands alone. The
// digits 6566 are read as 65, 56, 66 and 6, giving the characters 92, 83, 93 and 33 + 26 = 59. Old
// rows match only while this arithmetic stays as it is.
QString EncodePassword(const QString& password, int length)
{
    const QString digits = CharacterCodesText(password);
    QString code;
    for (int i = 0; i < digits.size(); ++i) {
        int c = digits.mid(i, 2).toInt() + 27;
        if (c < 65)
            c += 26;
        code += QChar(c);
    }
    return code.toUpper().left(std::max(length, 0));
}

PasswordCheck CheckPassword(const QString& typed, const QString& stored, const QString& asTyped)
{
    PasswordCheck result;
    if (typed.trimmed().isEmpty() || stored.trimmed().isEmpty())
        return result;
    ParsedHash parsed;
    if (parseHash(stored, parsed)) {
        const QByteArray hash = derive(typed, parsed.salt, parsed.iterations);
        // A failed derivation is empty, so the size test rejects it before any byte is compared.
        result.matches = hash.size() == parsed.hash.size()
            && CRYPTO_memcmp(hash.constData(), parsed.hash.constData(), size_t(hash.size())) == 0;
        result.replace = result.matches && parsed.iterations < PasswordWorkFactor();
        return result;
    }
    if (!IsLegacyPasswordCode(stored))
        return result;  // a damaged hash matches nothing
    // The codes of older versions: 20 characters, or the first 10 of them,
    // of the password as typed or in capitals.
    const QByteArray expected = stored.trimmed().toUtf8();
    // The typed text is tried first and repeats are dropped: "ABC" with "abc" as typed leaves two
    // candidates, each tried at both widths.
    QStringList candidates{typed.trimmed()};
    for (const QString& text : {typed.trimmed().toUpper(), asTyped.trimmed(), asTyped.trimmed().toUpper()})
        if (!text.isEmpty() && !candidates.contains(text))
            candidates << text;
    for (const QString& candidate : candidates) {
        for (int width : {20, 10}) {
            const QByteArray code = EncodePassword(candidate, width).trimmed().toUtf8();
            if (!code.isEmpty() && code.size() == expected.size()
                && CRYPTO_memcmp(code.constData(), expected.constData(), size_t(code.size())) == 0) {
                result.matches = true;
                result.replace = true;
                return result;
            }
        }
    }
    return result;
}

bool VerifyPassword(const QString& typed, const QString& stored) { return CheckPassword(typed, stored).matches; }

} // namespace shell
