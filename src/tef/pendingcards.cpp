// The approved cards of the sale in progress. Each card is kept in a file of
// the workstation from its approval until its confirmation or its undoing
// reached the manager, with the manager's whole answer: the manager's own
// answer file holds only the last transaction, and a kill may come at any
// step. The counter's start and the next sale settle what is left: a card
// whose voucher printed is confirmed, any other is undone.
#include "tef/cardpanel.h"
#include "tef/routines.h"
#include "data/record.h"
#include "platform/db/crashpoint.h"
#include "platform/os/files.h"
#include "shell/routines/conversions.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tef::internal {

using namespace Qt::StringLiterals;

namespace {

// A card as the file of cards not yet confirmed keeps it.
const data::JsonField<PendingCard> pendingCardFields[] = {
    {"rede", &PendingCard::rede},
    {"rede_resposta", &PendingCard::network},
    {"nsu", &PendingCard::nsu},
    {"identificacao", &PendingCard::identification},
    {"cupom", &PendingCard::coupon},
    {"venda", &PendingCard::sale},
    {"valor", &PendingCard::amount},
    {"impresso", &PendingCard::printed},
    {"resposta", &PendingCard::answer},
};

QString field(const QStringList& lines, const QString& number)
{
    for (const QString& l : lines)
        if (l.startsWith(number))
            return l.mid(10);
    return {};
}

} // namespace

QString TefRoutines::pendingCardsPath() const { return programFile(u"txt/tefpendente.json"_s); }

QList<PendingCard> TefRoutines::pendingCards() const
{
    QFile f(pendingCardsPath());
    QList<PendingCard> cards;
    if (!f.open(QIODevice::ReadOnly))
        return cards;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        cards << data::fromJson<PendingCard>(v.toObject(), std::span(pendingCardFields));
        cards.last().saleRecorded = v.toObject().contains(u"venda"_s);
    }
    return cards;
}

bool TefRoutines::savePendingCards(const QList<PendingCard>& cards)
{
    const QString path = pendingCardsPath();
    if (cards.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QJsonArray list;
    for (const PendingCard& c : cards) {
        QJsonObject card = data::toJson(c, std::span(pendingCardFields));
        // A card an earlier run kept stays without the key, its only sign.
        if (!c.saleRecorded)
            card.remove(u"venda"_s);
        list.append(card);
    }
    return os::writeBytes(path, QJsonDocument(list).toJson(QJsonDocument::Compact));
}

PendingCard TefRoutines::currentCard(double valor, const QString& rede) const
{
    PendingCard c;
    c.rede = rede;
    c.network = sessao.RedeRetorno;
    c.nsu = sessao.NsuRetorno;
    c.identification = sessao.IdentificacaoRetorno;
    c.coupon = campos.NCupom;
    c.amount = valor;
    c.answer = acceptedLines_.isEmpty() ? TEFBuffer : acceptedLines_;
    return c;
}

bool TefRoutines::keepApprovedCard(double valor, const QString& rede)
{
    QList<PendingCard> cards = pendingCards();
    const PendingCard card = currentCard(valor, rede);
    cards.removeIf([&](const PendingCard& c) { return c.sameAs(card); });
    cards << card;
    const bool saved = savePendingCards(cards);
    db::crashPoint(("tef.approved." + QByteArray::number(cards.size())).constData());
    return saved;
}

void TefRoutines::markCurrentCardPrinted()
{
    QList<PendingCard> cards = pendingCards();
    const PendingCard current = currentCard(0, QString());
    for (PendingCard& c : cards)
        if (c.sameAs(current))
            c.printed = true;
    savePendingCards(cards);
}

void TefRoutines::dropCurrentCard()
{
    QList<PendingCard> cards = pendingCards();
    const PendingCard current = currentCard(0, QString());
    if (cards.removeIf([&](const PendingCard& c) { return c.sameAs(current); }) > 0)
        savePendingCards(cards);
}

bool TefRoutines::recordCardsSale(const QString& sale)
{
    QList<PendingCard> cards = pendingCards();
    bool changed = false;
    for (PendingCard& c : cards)
        if (c.saleRecorded && c.sale.isEmpty()) {
            c.sale = sale;
            changed = true;
        }
    return !changed || savePendingCards(cards);
}

void TefRoutines::restoreCard(const PendingCard& card)
{
    const bool recovering = sessao.ModoRecuperacao;
    const bool administrative = sessao.ModoAdministrativo;
    sessao = TefRecord();
    sessao.ModoRecuperacao = true;  // the answer's own number is taken
    campos.EdNomeRede = card.rede;
    parseResponse(card.answer, groupOf(card.rede));
    acceptedLines_ = card.answer;
    sessao.ModoRecuperacao = recovering;
    sessao.ModoAdministrativo = administrative;
    campos.NCupom = card.coupon;
}

void TefRoutines::adoptLeftAnswer()
{
    PendingCard left;
    const QStringList dial{u"\\tef_dial\\resp\\intpos.001"_s};
    const struct {
        QStringList files;
        QString rede;
    } folders[] = {{dial, QString()},
                   {{u"\\HiperTEF\\HiperLink\\resp\\intpos.001"_s, u"\\HiperTEF\\resp\\intpos.001"_s}, u"HIPERCARD"_s},
                   {{u"\\TEF_DISC\\resp\\intpos.001"_s, u"\\tef_disc\\tecban\\resp\\intpos.001"_s}, u"TECBAN"_s}};
    for (const auto& folder : folders) {
        for (const QString& f : folder.files)
            if (QFile::exists(tefPath(f)))
                left.answer = os::readLines(tefPath(f));
        if (!left.answer.isEmpty()) {
            left.rede = folder.rede;
            break;
        }
    }
    // The copy of a dial answer that carried a voucher.
    if (left.answer.isEmpty() && QFile::exists(programFile(u"intpos.999"_s))) {
        const QStringList copy = os::readLines(programFile(u"intpos.999"_s));
        if (shell::ParseIntegerText(field(copy, u"028"_s)) > 0)
            left.answer = copy;
    }
    left.answer.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
    if (left.answer.isEmpty())
        return;
    if (left.rede.isEmpty()) {
        const QString network = field(left.answer, u"010"_s).toUpper();
        left.rede = groupOf(network) == Group::Dial ? network
                  : groupOf(campos.EdNomeRede) == Group::Dial ? campos.EdNomeRede
                                                              : u"REDECARD"_s;
    }
    left.network = field(left.answer, u"010"_s);
    left.nsu = field(left.answer, u"012"_s);
    left.identification = field(left.answer, u"001"_s);
    left.coupon = field(left.answer, u"002"_s);
    QString cents = field(left.answer, u"003"_s);
    cents.remove(u'.');
    left.amount = shell::ParseFloatText(cents) / 100.0;
    QList<PendingCard> cards = pendingCards();
    for (const PendingCard& c : cards)
        if (c.sameAs(left))
            return;
    cards << left;
    savePendingCards(cards);
}

bool TefRoutines::settlePendingCards(TefRecovery* recovery, bool show)
{
    QList<PendingCard> cards = pendingCards();
    // Every manager first: nothing is settled while one of them is missing.
    for (const PendingCard& card : cards) {
        campos.EdNomeRede = card.rede;
        if (GerenciadorTEFAtivo())
            continue;
        if (recovery)
            recovery->cardsPending = true;
        message(nick(u", há transação de cartão pendente (Rede: "_s + card.network + u", NSU: "_s + card.nsu
                     + u", Valor: "_s + shell::FormatNumberText(card.amount, 2)
                     + u"). Inicie o Gerenciador do TEF e abra o Caixa novamente: a transação será confirmada ou "
                       u"desfeita antes de qualquer outra Venda !!!"_s),
                u"Atenção"_s, u"ERRO"_s, 0xFFFF);
        return false;
    }
    // The last first; a card whose request could not be written stays kept.
    QList<PendingCard> left;
    bool requested = false;
    for (qsizetype i = cards.size() - 1; i >= 0; --i) {
        const PendingCard card = cards[i];
        restoreCard(card);
        bool sent = true;
        if (card.printed) {
            // Its voucher is on paper: the sale was paid by it.
            if (confirmationGroupOf(campos.EdNomeRede) == Group::Dial)
                sent = ConfirmaTEF();
        } else {
            sessao.ModoRecuperacao = true;
            tef::CloseLinkedVoucherIfFlagged(hub_, u"S"_s);
            AtivaPnVendaCartao(u"NCN"_s);
            if (campos.NCupom.trimmed().isEmpty())
                campos.NCupom = sessao.DocumentoRetorno.isEmpty() ? card.coupon : sessao.DocumentoRetorno;
            drawIdentification();
            sent = SendTefNonConfirmation();
            if (sent && recovery)
                recovery->undone.append({sessao.RedeRetorno, sessao.NsuRetorno,
                                         sessao.DocumentoRetorno.isEmpty() ? card.coupon : sessao.DocumentoRetorno,
                                         card.amount, card.sale, card.saleRecorded});
            if (sent && show)
                ShowCancelledTransaction(groupOf(card.rede) != Group::Dial);
            sessao.ModoRecuperacao = false;
        }
        if (!sent) {
            left << card;
            continue;
        }
        requested = true;
        cards = pendingCards();
        cards.removeIf([&](const PendingCard& c) { return c.sameAs(card); });
        savePendingCards(cards);
    }
    if (!left.isEmpty()) {
        // Kept with its answer: nothing of its sale may be settled yet.
        if (recovery)
            recovery->cardsPending = true;
        const PendingCard& card = left.first();
        message(nick(u", não foi possível entregar ao Gerenciador do TEF a confirmação ou o desfazimento da transação "
                     u"de cartão (Rede: "_s + card.network + u", NSU: "_s + card.nsu + u", Valor: "_s
                     + shell::FormatNumberText(card.amount, 2)
                     + u"). Verifique a pasta do Gerenciador e tente de novo: a transação continua pendente !!!"_s),
                u"Atenção"_s, u"ERRO"_s, 0xFFFF);
        return false;
    }
    // What the managers left is cleared; a request just written waits in
    // its folder until its manager takes it.
    ApagaArquivosTEF(!requested);
    return true;
}

} // namespace tef::internal
