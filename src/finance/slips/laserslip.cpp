// The laser slip page.
#include "finance/slips/laserslip.h"
#include "finance/slips/bankrules.h"
#include "finance/slips/barcode.h"
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Turns a filled title into the texts of a laser slip and paints them on an A4 page.
// PreencherLayoutBoleto does the deciding, so a SlipPage holds finished strings and the painting
// code knows no bank rules. TLayoutBoleto collects one page per title, and the pages stay queued
// until a print succeeds. paintPage then draws the delivery receipt, the payer's receipt and the
// compensation slip from the same page through SlipPainter, whose `top` shifts each part down the
// sheet, and ends with the bar code.
QString slipMoney(double value)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2);
}

// An invalid date prints as an empty box.
QString slipDate(const QDate& d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// "01310100" becomes "01310-100"; a CEP of another length is shown as bare digits, without a mask.
QString maskedCep(const QString& cep)
{
    const QString d = digitsOf(cep);
    return d.size() == 8 ? d.left(5) + u'-' + d.mid(5) : d;
}

} // namespace

// Builds general values first, lets the bank's rules rework them, then settles the boxes that
// banks 237 and 453 fill differently. `today` is what the processing box shows; the title's own
// DataProcessamento is not read.
SlipPage PreencherLayoutBoleto(const TRLBTitulo& t, const QDate& today)
{
    SlipPage p;
    const QString bank = t.bankCode();
    const TRLContaBancaria& acc = t.Cedente.ContaBancaria;
    // Instructions: protest, rebate, discount, then the title's own lines.
    if (t.DataProtesto.isValid())
        p.instrucoes << u"Protestar em "_s + slipDate(t.DataProtesto);
    // A rebate without a date of its own holds until the due date.
    if (t.ValorAbatimento != 0)
        p.instrucoes << u"Conceder abatimento de R$ "_s + slipMoney(t.ValorAbatimento) + u" para pagamento até "_s
                            + slipDate(t.DataAbatimento.isValid() ? t.DataAbatimento : t.DataVencimento);
    if (t.ValorDesconto != 0)
        p.instrucoes << (t.DataDesconto.isValid()
                             ? u"Conceder desconto de R$ "_s + slipMoney(t.ValorDesconto)
                                   + u" por dia de antecipação para pagamento até "_s + slipDate(t.DataDesconto)
                             : u"Conceder desconto de R$ "_s + slipMoney(t.ValorDesconto) + u" por dia de antecipação"_s);
    // The title's lines follow the generated ones. The instruction box draws six lines, so each
    // generated line leaves one fewer for them.
    p.instrucoes << t.Instrucoes;

    QString ag = acc.CodigoAgencia + u'/' + t.Cedente.CodigoCedente;
    // These are the values for a bank without rules of its own. FormatarBoleto may change them,
    // and `kind` stays empty when there are no rules.
    QString nn = t.NossoNumero + u'-' + t.CalcularDigitoNossoNumero();
    QString wallet = t.Carteira;
    QString kind;
    if (const BankRules* rules = bankRules(bank))
        rules->FormatarBoleto(t, ag, nn, wallet, kind);

    const QString bankName = acc.Banco.Nome();
    p.caption = u"Cobrança - "_s + bankName + u" - Sacado: "_s + t.Sacado.Nome;
    p.bankNumber = bank + u'-' + acc.Banco.Digito();
    const bool bradescoLike = bank == u"237"_s || bank == u"453"_s;
    // A slip of bank 453 has 237 at the head of its compensation part, while both receipts keep
    // 453.
    p.lowerBankNumber = bradescoLike ? u"237-"_s + acc.Banco.Digito() : p.bankNumber;
    // The agency and account with the check digits the account has.
    const auto withDigit = [](const QString& number, const QString& digit) {
        // Leaves out the dash together with the digit, so an account without a check digit does
        // not end in "-".
        return digit.trimmed().isEmpty() ? number : number + u'-' + digit.trimmed();
    };
    // Agency 123 digit 4 and account 4567 digit 8 read "0123-4 / 0004567-8".
    if (bank == u"237"_s)
        // Bradesco's box: the agency in four digits and the account in seven,
        // each with its digit, as its code and remittance carry them.
        p.agenciaCodigo = withDigit(fmtN(acc.CodigoAgencia, 4), acc.DigitoAgencia) + u" / "_s
                          + withDigit(fmtN(acc.NumeroConta, 7), acc.DigitoConta);
    else
        p.agenciaCodigo = bradescoLike ? acc.CodigoAgencia + u'-' + acc.DigitoAgencia + u" / "_s + acc.NumeroConta + u'-' + acc.DigitoConta
                                       : withDigit(acc.CodigoAgencia, acc.DigitoAgencia) + u'/' + withDigit(acc.NumeroConta, acc.DigitoConta);
    const QString digit = t.CalcularDigitoNossoNumero();
    // The boxes show the number whole, as the bank's rules format it: the
    // number its code and its files carry. Bradesco's is its two-digit
    // wallet and eleven digits in every box, over which its digit is worked,
    // and its wallet box the same two digits.
    if (bank == u"237"_s) {
        // Replaces what the bank's rules left in `wallet`, and the wallet box further down uses it
        // too. Wallet 9 and number "0000123" give "09/00000000123-" plus the digit.
        wallet = fmtN(t.Carteira, 2);
        p.nossoNumero23 = wallet + u'/' + fmtN(t.NossoNumero, 11) + u'-' + digit;
        p.nossoNumero1 = p.nossoNumero23;
    } else if (bank == u"453"_s) {
        // The agreement goes directly before the number, and the wallet is added in front on the
        // two lower parts alone.
        p.nossoNumero1 = acc.Convenio + t.NossoNumero + u'-' + digit;
        p.nossoNumero23 = t.Carteira + u'/' + acc.Convenio + t.NossoNumero + u'-' + digit;
    } else {
        p.nossoNumero1 = nn;
        p.nossoNumero23 = nn;
    }
    // The account's own text wins; the title's enum decides between "S" and "N" only when that
    // text is empty.
    p.aceite = !t.AceiteNovo.isEmpty() ? t.AceiteNovo : t.AceiteDocumento == TAceiteDocumento::adSim ? u"S"_s : u"N"_s;
    // The other banks show what their rules put in `kind`, which is blank for a bank without
    // rules.
    p.especieDoc = bradescoLike ? u"DM"_s : kind;
    switch (t.Sacado.TipoInscricao) {
    case TTipoInscricao::tiPessoaFisica: p.inscricao = u"CPF: "_s + t.Sacado.NumeroCPFCGC; break;
    case TTipoInscricao::tiPessoaJuridica: p.inscricao = u"CNPJ: "_s + t.Sacado.NumeroCPFCGC; break;
    case TTipoInscricao::tiOutro: p.inscricao = t.Sacado.NumeroCPFCGC; break;
    }
    const TrlEndereco& e = t.Sacado.Endereco;
    p.ruaLinha = e.Rua + u", "_s + e.Numero + u"   "_s + e.Complemento;
    p.cidadeLinha = maskedCep(e.CEP) + u"    "_s + e.Bairro + u"    "_s + e.Cidade + u"    "_s + e.Estado;
    // Blank for banks 237 and 453; the rest repeat the formatted nosso número.
    p.codigoBaixa = bradescoLike ? QString() : nn;
    p.localPagamento = t.LocalPagamento;
    p.vencimento = slipDate(t.DataVencimento);
    p.cedente = t.Cedente.Nome.toUpper();
    p.numeroDocumento = t.NumeroDocumento;
    p.dataDocumento = slipDate(t.DataDocumento);
    p.processamento = slipDate(today);
    p.carteira = wallet;
    p.cip = t.Cip;
    p.referencia = t.Referencia;
    p.valor = slipMoney(t.ValorDocumento);
    p.sacado = t.Sacado.Nome.toUpper();
    p.sacadorAvalista = t.Sacado.SacadorAvalista;
    // Bars and typed line come from the same code object, so they cannot disagree.
    const TRLCobCodBar code = GerarCodigoBarra(t);
    p.codigoBarra = code.CodigoBarra;
    p.linhaDigitavel = GerarLinhaDigitavel(code);
    return p;
}

// Margins of 5 mm leave 200 by 287 mm of an A4 sheet. paintPage uses the full 200 across and its
// bars end at 285, so wider margins would cut the slip.
TLayoutBoleto::TLayoutBoleto()
{
    pageSize = QPageSize(QPageSize::A4);
    margins = QMarginsF(5, 5, 5, 5);
}

// The title is turned into text at once and need not outlive the call. The logo is taken here as
// well, so it has to be set before the titles are added.
void TLayoutBoleto::AdicionarBoleto(const TRLBTitulo& title, const QDate& today)
{
    SlipPage p = PreencherLayoutBoleto(title, today);
    p.logo = logo;
    pages_.push_back(std::move(p));
}

// The pages are dropped only after a real print; when the preview closes without one they stay,
// and the call can be repeated.
print::PrintOutcome TLayoutBoleto::ImprimirOuPdf()
{
    if (pages_.empty())
        return {false, QStringLiteral("Não há boletos para imprimir: nada foi impresso.")};
    print::PrintOutcome out = print::printFromPreview(*this);
    if (out.printed)
        pages_.clear();
    return out;
}

// False means either that there was nothing to print or that printing failed, and in the second
// case the pages are kept for another try.
bool TLayoutBoleto::Imprimir(const QString& printer)
{
    if (pages_.empty() || !print::printReport(*this, printer))
        return false;
    pages_.clear();
    return true;
}

namespace {

// Text in a painter working in millimetres: the font is sized in tenths of
// a millimetre, so that its metrics do not depend on the device.
void slipText(QPainter& p, const QRectF& box, int flags, const QString& text, double points, bool bold = false,
              bool fixed = false)
{
    QFont f(fixed ? u"Courier New"_s : u"Arial"_s);
    if (fixed)
        f.setStyleHint(QFont::TypeWriter);
    // Points to tenths of a millimetre: 8 points are 8 * 25.4 / 72 * 10 = 28.2, so 28 units or 2.8
    // mm. The lower bound is there because Qt needs a pixel size above zero.
    f.setPixelSize(std::max(1, qRound(points * 25.4 / 72.0 * 10)));
    f.setBold(bold);
    p.save();
    // The scale makes one unit a tenth of a millimetre, which is why the box is multiplied by 10
    // below. save() and restore() keep it from reaching the millimetre drawing around it.
    p.scale(0.1, 0.1);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(box.x() * 10, box.y() * 10, box.width() * 10, box.height() * 10), flags, text);
    p.restore();
}

// Painting in millimetres: a ruled box with its small caption and value.
struct SlipPainter {
    // The painter is shared, so a pen set by one method stays for the next; that is why each
    // method that draws lines sets its own first.
    QPainter& p;
    // Added to every y the methods receive, which lets the same box coordinates serve parts at
    // different heights.
    double top = 0;

    void box(double x, double y, double w, double h, const QString& caption, const QString& value,
             Qt::Alignment align = Qt::AlignLeft, bool bold = false) const
    {
        p.setPen(QPen(Qt::black, 0.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x, top + y, w, h));
        // The caption takes the top 2.6 mm and the value is centred in what remains, so a box much
        // lower than the usual 9 mm has no room for its value.
        slipText(p, QRectF(x + 0.8, top + y + 0.3, w - 1.6, 2.6), Qt::AlignLeft | Qt::AlignTop, caption, 5);
        slipText(p, QRectF(x + 0.8, top + y + 2.6, w - 1.6, h - 2.8), int(align | Qt::AlignVCenter), value, 8, bold);
    }
    void text(double x, double y, double w, double h, const QString& value, double points, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) const
    {
        slipText(p, QRectF(x, top + y, w, h), int(align), value, points, bold);
    }
    // Draws at most the first six lines; further ones do not appear. `points` is the largest size
    // tried, and the loop lowers it in place.
    void memo(double x, double y, double w, double h, const QString& caption, const QStringList& lines,
              double points = 8) const
    {
        // Sets no brush: the boxes drawn before it leave NoBrush, without which the frame could be
        // filled.
        p.setPen(QPen(Qt::black, 0.2));
        p.drawRect(QRectF(x, top + y, w, h));
        text(x + 0.8, y + 0.3, w - 1.6, 2.6, caption, 5, false, Qt::AlignLeft | Qt::AlignTop);
        // The widest line decides the size: a smaller one rather than a cut word.
        const QStringList shown = lines.mid(0, 6);
        // Tries sizes in half points down to 4.5 and settles for 4 without measuring it, so an
        // extremely long line can still run past the box.
        for (; points > 4; points -= 0.5) {
            QFont f(u"Courier New"_s);
            f.setStyleHint(QFont::TypeWriter);
            f.setPixelSize(std::max(1, qRound(points * 25.4 / 72.0 * 10)));
            const QFontMetricsF m(f);
            qreal widest = 0;
            for (const QString& l : shown)
                widest = std::max(widest, m.horizontalAdvance(l));
            // The font is measured in tenths of a millimetre, hence the division by 10 before
            // comparing with the inner width.
            if (widest / 10 <= w - 1.6)
                break;
        }
        slipText(p, QRectF(x + 0.8, top + y + 3.2, w - 1.6, h - 3.4), Qt::AlignLeft | Qt::AlignTop, shown.join(u'\n'),
                 points, false, true);
    }
    void header(const SlipPage& s, const QString& number, const QString& right) const
    {
        // The bank's name is the second part of the caption "Cobrança - name - Sacado: ...".
        // Changing that caption's separators would change this heading, and a name that itself
        // contains " - " is shown up to there.
        text(0, 0, 45, 8, s.caption.section(u" - "_s, 1, 1), 11, true);
        p.setPen(QPen(Qt::black, 0.4));
        p.drawLine(QPointF(47, top + 1), QPointF(47, top + 8));
        text(47, 0, 22, 8, number, 13, true, Qt::AlignCenter);
        p.drawLine(QPointF(69, top + 1), QPointF(69, top + 8));
        // A text over 40 characters, as the typed line is, gets the slightly larger size; the
        // short part titles stay at 9.
        text(70, 0, 130, 8, right, right.size() > 40 ? 9.5 : 9, true, Qt::AlignRight | Qt::AlignVCenter);
    }
    void cut(double y) const
    {
        p.setPen(QPen(Qt::black, 0.2, Qt::DashLine));
        p.drawLine(QPointF(0, top + y), QPointF(200, top + y));
    }
};

} // namespace

void TLayoutBoleto::paintPage(int page, QPainter& painter, const QRectF&)
{
    // `page` counts from zero, in the order the titles were added.
    const SlipPage& s = pages_.at(size_t(page));
    SlipPainter sp{painter};
    // Delivery receipt.
    sp.header(s, s.bankNumber, u"Comprovante de Entrega"_s);
    // Without a logo its place stays empty and nothing else moves.
    if (!s.logo.isNull())
        painter.drawImage(QRectF(155, 10, 44.7, 9.3), s.logo);
    sp.box(0, 10, 100, 9, u"Cedente"_s, s.cedente);
    sp.box(100, 10, 50, 9, u"Agência/Código Cedente"_s, s.agenciaCodigo);
    sp.box(0, 19, 100, 9, u"Sacado"_s, s.sacado);
    sp.box(100, 19, 50, 9, u"Nosso Número"_s, s.nossoNumero1);
    sp.box(0, 28, 50, 9, u"Vencimento"_s, s.vencimento);
    sp.box(50, 28, 50, 9, u"Número do Documento"_s, s.numeroDocumento);
    sp.box(100, 28, 20, 9, u"Espécie"_s, u"Real"_s);
    sp.box(120, 28, 30, 9, u"Valor do Documento"_s, s.valor, Qt::AlignRight);
    sp.box(0, 37, 100, 9, u"Local de Pagamento"_s, s.localPagamento);
    sp.box(100, 37, 50, 9, u"Data do Processamento"_s, s.processamento);
    sp.memo(150, 19, 50, 27, u"Motivos de não entrega"_s,
            {u"( ) Mudou-se      ( ) Ausente"_s, u"( ) Recusado      ( ) Falecido"_s, u"( ) Desconhecido  ( ) Outros"_s,
             u"( ) Não procurado"_s, u"( ) Endereço insuficiente"_s, u"( ) Não existe n.º indicado"_s});
    sp.box(0, 46, 50, 9, u"Data"_s, {});
    sp.box(50, 46, 50, 9, u"Entregador"_s, {});
    sp.box(100, 46, 30, 9, u"Recebi(emos) o bloqueto / Data"_s, {});
    sp.box(130, 46, 70, 9, u"Assinatura"_s, {});
    sp.cut(66);

    // Payer's receipt and compensation slip share their boxes.
    const auto body = [&](double top, const QString& number, const QString& right, const QString& lower) {
        // Moves the shared painter object, and the new `top` remains in force after the lambda
        // returns.
        sp.top = top;
        sp.header(s, number, right);
        sp.box(0, 10, 150, 9, u"Local de Pagamento"_s, s.localPagamento);
        sp.box(150, 10, 50, 9, u"Vencimento"_s, s.vencimento, Qt::AlignRight, true);
        sp.box(0, 19, 150, 9, u"Cedente"_s, s.cedente);
        sp.box(150, 19, 50, 9, u"Agência / Código Cedente"_s, s.agenciaCodigo, Qt::AlignRight);
        sp.box(0, 28, 30, 9, u"Data do Documento"_s, s.dataDocumento);
        sp.box(30, 28, 45, 9, u"Número do Documento"_s, s.numeroDocumento);
        sp.box(75, 28, 20, 9, u"Espécie Doc."_s, s.especieDoc);
        sp.box(95, 28, 15, 9, u"Aceite"_s, s.aceite);
        sp.box(110, 28, 40, 9, u"Data do Processamento"_s, s.processamento);
        sp.box(150, 28, 50, 9, u"Nosso Número"_s, s.nossoNumero23, Qt::AlignRight);
        sp.box(0, 37, 30, 9, u"Uso do Banco"_s, s.usoBanco);
        sp.box(30, 37, 15, 9, u"Cip"_s, s.cip);
        sp.box(45, 37, 15, 9, u"Carteira"_s, s.carteira);
        sp.box(60, 37, 15, 9, u"Espécie"_s, u"Real"_s);
        sp.box(75, 37, 35, 9, u"Quantidade"_s, {});
        sp.box(110, 37, 40, 9, u"Valor"_s, {});
        sp.box(150, 37, 50, 9, u"( = ) Valor do Documento"_s, s.valor, Qt::AlignRight, true);
        sp.memo(0, 46, 150, 27,
                u"Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)"_s,
                s.instrucoes);
        sp.box(150, 46, 50, 9, u"( - ) Desconto / Abatimento"_s, {});
        sp.box(150, 55, 50, 9, u"( + ) Mora / Multa"_s, {});
        sp.box(150, 64, 50, 9, u"( = ) Valor Cobrado"_s, {});
        sp.box(0, 73, 200, 16, u"Sacado:"_s, {});
        sp.text(15, 74, 120, 4, s.sacado, 8, true);
        sp.text(140, 74, 58, 4, s.inscricao, 8);
        sp.text(15, 78, 180, 4, s.ruaLinha, 8);
        sp.text(15, 82, 180, 4, s.cidadeLinha, 8);
        sp.text(1, 85.5, 130, 3.5, u"Sacador/Avalista: "_s + s.sacadorAvalista, 6);
        sp.text(140, 85.5, 58, 3.5, u"Código de Baixa: "_s + s.codigoBaixa, 6);
        sp.text(120, 89.5, 80, 3.5, lower, 6, false, Qt::AlignRight | Qt::AlignVCenter);
    };
    body(68, s.bankNumber, u"Recibo do Sacado"_s, u"Autenticação Mecânica"_s);
    // Still relative to the payer's receipt, whose top of 68 puts this text at 158 mm on the page.
    sp.text(0, 90, 115, 10,
            u"Recebimento através do cheque número                         do banco\nEsta quitação só terá validade após o pagamento do cheque pelo\nbanco sacado."_s,
            6, false, Qt::AlignLeft | Qt::AlignTop);
    if (!s.logo.isNull())
        painter.drawImage(QRectF(155, 68 + 0.5, 44.7, 9.3), s.logo);
    // The cut line is given in page coordinates, so the offset left by the receipt has to go
    // first; otherwise it would land at 244 instead of 176.
    sp.top = 0;
    sp.cut(176);
    body(178, s.lowerBankNumber, s.linhaDigitavel, u"Autenticação Mecânica - Ficha de Compensação"_s);
    // The bars: a narrow module of 1/96 inch, 13 mm high, under the slip.
    const QString modules = interleavedModules(s.codigoBarra);
    const double module = 25.4 / 96.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Joins neighbouring equal modules into one rectangle, so that a wide bar has no hairline gaps
    // from rounding. "1101" draws one bar two modules wide at 0 and one of a single module at 3;
    // the zero between them just moves x.
    for (int x = 0; x < modules.size();) {
        int run = 1;
        while (x + run < modules.size() && modules.at(x + run) == modules.at(x))
            ++run;
        if (modules.at(x) == u'1')
            painter.fillRect(QRectF(2 + x * module, 178 + 94, run * module, 13), Qt::black);
        x += run;
    }
}

} // namespace finance::internal
