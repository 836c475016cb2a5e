// The card managers' answer files: the reader of the numbered fields and
// their voucher lines for each network group, the BANESE answer line, the
// amount and status fields, and the record of cards approved and not yet
// confirmed, all as a manager (or a damaged disk) may leave them.
#include "fuzz/support.h"
#include "platform/os/files.h"
#include "shell/hub/dazivid.h"
#include "tef/routines.h"
#include <QFile>
#include <cstddef>
#include <cstdint>

using namespace tef::internal;

namespace {

TefRoutines& routines()
{
    fuzzing::application();
    static shell::TFormDazivid* hub = new shell::TFormDazivid(fuzzing::scratch());
    static TefRoutines* r = new TefRoutines(*hub);
    return *r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TefRoutines& r = routines();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The answer as the reader takes it from its file.
    static const QString path = fuzzing::scratch() + QStringLiteral("/intpos.fuzz");
    fuzzing::writeFile(path, bytes);
    const QStringList lines = os::readLines(path);
    for (const Group g : {Group::Dial, Group::Hiper, Group::Tecban, Group::Banese, Group::None}) {
        r.sessao = {};
        r.parseResponse(lines, g);
        (void)approvingStatus(r.sessao.StatusRetorno);
        (void)amountFieldOfText(r.campos.ValorVenda);
    }
    for (const QString& line : lines) {
        (void)voucherLineText(line, Group::Dial);
        (void)voucherLineText(line, Group::Hiper);
        (void)amountFieldOfText(line);
    }
    if (!lines.isEmpty())
        (void)baneseVoucher(lines.first());

    // The same bytes as the record of approved cards.
    static const QString record = [&r] {
        const QString p = r.pendingCardsPath();
        QDir().mkpath(QFileInfo(p).absolutePath());
        return p;
    }();
    fuzzing::writeFile(record, bytes);
    (void)r.pendingCards();
    return 0;
}
