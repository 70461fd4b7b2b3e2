/*
 * Maps a signature verdict to the key of a translated text and fills in the file name; a verdict
 * without a key gives an empty string.
 */
#include "signature_refusal.h"

#include "lang/language_table.h"

namespace pelago::signature {

namespace {
const char* keyOf(Verdict verdict) {
    // Without a default label the compiler can warn when a new verdict has no text; such a value
    // would reach the nullptr below.
    switch (verdict) {
    case Verdict::Valid:
        return nullptr;
    case Verdict::NoSigner:
        return "info_sig_no_signer";
    case Verdict::SignerUnreadable:
        return "info_sig_bad_signer";
    case Verdict::FileUnreadable:
        return "info_sig_file_unreadable";
    case Verdict::NoSignature:
        return "info_sig_missing";
    case Verdict::WrongSize:
        return "info_sig_size";
    case Verdict::Mismatch:
        return "info_sig_mismatch";
    }
    return nullptr;
}
} // namespace

QString refusalText(const LanguageTable& language, Verdict verdict, const QString& file) {
    const char* key = keyOf(verdict);
    // This test must come before the lookup, because Valid has no key to look up.
    if (!key) return {};
    return language.text(QStringLiteral("SYSTEMINFORMATION"), QString::fromLatin1(key)).arg(file);
}

} // namespace pelago::signature
