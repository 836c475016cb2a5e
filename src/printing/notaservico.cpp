#include "printing/api/notaservico.h"
#include "printing/api/preview.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QGridLayout>
#include <QVBoxLayout>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

const QString kKindDocument = u"Nota Fiscal de Serviços"_s;
const QString kKindBill = u"Nota Fiscal Serviço Fatura"_s;
const QString kKindLedger = u"Nota Fiscal Serviços"_s;
const QString kCovered = u"XXXXXXX"_s;

std::map<QString, QString> rowTexts(const db::Query& q)
{
    std::map<QString, QString> out;
    if (!q.isOpen() || q.isEmpty())
        return out;
    for (int i = 0; i < q.fieldCount(); ++i)
    {
        const db::Field f = q.field(i);
        QString text;
        if (f.isNull())
            text = QString();
        else if (f.kind() == db::FieldKind::Float || f.kind() == db::FieldKind::Integer)
            text = QString::number(f.asFloat(), 'g', 17);  // read back with a decimal point
        else if (f.kind() == db::FieldKind::Date || f.kind() == db::FieldKind::DateTime)
            text = f.asDate().toString(u"yyyy-MM-dd"_s);
        else
            text = f.asString();
        out[q.fieldDef(i).name.toLower()] = text;
    }
    return out;
}

QString valueOf(const std::map<QString, QString>& row, const QString& name)
{
    const auto it = row.find(name.toLower());
    return it == row.end() ? QString() : it->second;
}

// A stored number of the database ("1234.5") as a double.
double storedNumber(const std::map<QString, QString>& row, const QString& name)
{
    return valueOf(row, name).toDouble();
}

QString money(double v) { return shell::FormatNumberText(v, 2); }

QString shownDate(const QString& stored)
{
    const QDate d = QDate::fromString(stored.left(10), u"yyyy-MM-dd"_s);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QString sqlDate(const QDate& d) { return d.isValid() ? db::quote(d.toString(u"yyyy-MM-dd"_s)) : u"NULL"_s; }

QString textOrNull(const QString& v) { return db::quote(v); }

} // namespace

qint64 noteNumberOf(const QString& stored)
{
    QString digits;
    for (const QChar c : stored)
        if (c.isDigit())
            digits += c;
    return digits.isEmpty() ? 0 : digits.left(18).toLongLong();
}

// ------------------------------------------------------------ TQrNotaServico

TQrNotaServico::TQrNotaServico(shell::HubContext& hub) : hub_(hub) { margins = QMarginsF(0, 0, 0, 0); }

TQrNotaServico::Place TQrNotaServico::place(const QString& prefix) const
{
    const auto get = [&](const QString& suffix) {
        const auto it = layout_.find((prefix + suffix).toLower());
        return it == layout_.end() ? 0.0 : it->second * report::kPixel;
    };
    return {get(u"Left"_s), get(u"Top"_s), get(u"Width"_s)};
}

void TQrNotaServico::Monta()
{
    report::mapDesignFonts();
    db::Query q(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select * from confignf"_s, true) && !q.isEmpty()) {
        const auto nf = rowTexts(q);
        if (!valueOf(nf, u"FonteLetra"_s).trimmed().isEmpty())
            fontName_ = valueOf(nf, u"FonteLetra"_s).trimmed();
        if (shell::ParseIntegerText(valueOf(nf, u"FonteSize"_s)) > 0)
            fontSize_ = int(shell::ParseIntegerText(valueOf(nf, u"FonteSize"_s)));
    }
    layout_.clear();
    db::Query ns(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(ns, hub_.ZivaraLocal, u"select * from configns"_s, true) && !ns.isEmpty()) {
        for (const auto& [name, value] : rowTexts(ns))
            layout_[name] = int(value.toDouble());
        // A quantity that is no number prints no bill at all.
        bills_ = int(std::clamp<qint64>(shell::ParseIntegerText(ns.textOf(u"QtdeFaturas"_s)), 0, 4));
        const double height = ns.fieldByName(u"PapelAlt"_s).asFloat(), width = ns.fieldByName(u"PapelLargura"_s).asFloat();
        if (height > 0 && width > 0)
            pageSize = QPageSize(QSizeF(width * report::kPixel, height * report::kPixel), QPageSize::Millimeter);
    }
    work_.clear();
    db::Query w(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(w, hub_.ZivaraLocal, u"select * from impnfs"_s, true))
        work_ = rowTexts(w);
    items_.clear();
    db::Query d(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(d, hub_.Tmp, u"select * from detalhe order by recno"_s, true))
        for (d.first(); !d.eof(); d.next())
            items_.push_back(rowTexts(d));

    QFont f(fontName_);
    f.setPointSizeF(fontSize_);
    lineHeight_ = QFontMetricsF(f).height() * 25.4 / 72.0 * 72.0 / QFontMetricsF(f).fontDpi();
    if (lineHeight_ <= 0)
        lineHeight_ = fontSize_ * 0.3528 * 1.25;
    const double body = (layout_[u"papelalt"_s] - layout_[u"cabecalhotam"_s] - layout_[u"rodapetam"_s]) * report::kPixel;
    linesPerPage_ = std::max(1, int(body / lineHeight_));
}

int TQrNotaServico::pageCount() const
{
    return std::max(1, int((items_.size() + size_t(linesPerPage_) - 1) / size_t(linesPerPage_)));
}

std::vector<PlacedText> TQrNotaServico::pageTexts(int page) const
{
    std::vector<PlacedText> out;
    const double headerTop = 0;
    const double bodyTop = layout_.count(u"cabecalhotam"_s) ? layout_.at(u"cabecalhotam"_s) * report::kPixel : 0;
    const double footerTop =
        (layout_.count(u"papelalt"_s) ? layout_.at(u"papelalt"_s) - layout_.at(u"rodapetam"_s) : 0) * report::kPixel;
    const auto put = [&](const QString& name, const QString& prefix, double bandTop, const QString& text,
                         Qt::Alignment align = Qt::AlignLeft) {
        const Place p = place(prefix);
        out.push_back({name, text, QRectF(p.left, bandTop + p.top, p.width, lineHeight_), align});
    };
    const auto w = [&](const char* column) { return valueOf(work_, QString::fromLatin1(column)); };
    const auto num = [&](const QString& column) { return storedNumber(work_, column); };
    const auto moneyOf = [&](const QString& column) { return w(column.toLatin1().constData()).isEmpty() ? QString() : money(num(column)); };

    // header
    put(u"QrNumeroNota"_s, u"Num"_s, headerTop, QrNumeroNota);
    put(u"QrVendedor"_s, u"Ven"_s, headerTop, QrVendedor);
    put(u"QrCliente"_s, u"Cli"_s, headerTop, w("Cliente"));
    put(u"QrCpfCgc"_s, u"CPF"_s, headerTop, w("CPFCGC"));
    put(u"QrEmissao"_s, u"Emt"_s, headerTop, shownDate(w("Emissao")), Qt::AlignHCenter);
    put(u"QrRetido"_s, u"Ret"_s, headerTop, moneyOf(u"Retido"_s), Qt::AlignRight);
    put(u"QrLiquido"_s, u"Liq"_s, headerTop, moneyOf(u"Liquido"_s), Qt::AlignRight);
    put(u"QrEndereco"_s, u"End"_s, headerTop, w("Endereco"));
    put(u"QrBairro"_s, u"Bai"_s, headerTop, w("Bairro"));
    put(u"QrCep"_s, u"CEP"_s, headerTop, w("CEP"));
    put(u"QrMunicipio"_s, u"Mun"_s, headerTop, w("Municipio"));
    put(u"QrUF"_s, u"UF"_s, headerTop, w("UF"));
    put(u"QrInscricaoEstadual"_s, u"Ins"_s, headerTop, w("InscricaoEstadual"));
    put(u"QrInscricaoMunicipal"_s, u"Inm"_s, headerTop, w("InscricaoMunicipal"));
    put(u"QrFormaPagamento"_s, u"FPF1"_s, headerTop, w("FormaPagamento"));
    put(u"QrExtenso"_s, u"Ext"_s, headerTop, w("Extenso"));
    out.back().box.setHeight(59 * report::kPixel);
    out.push_back({u"Pagina"_s, QString::number(page + 1), QRectF(630 * report::kPixel, 10 * report::kPixel, 36 * report::kPixel, lineHeight_), Qt::AlignRight});
    out.push_back({u"Barra"_s, u"/"_s, QRectF(668 * report::kPixel, 10 * report::kPixel, 10 * report::kPixel, lineHeight_), Qt::AlignLeft});
    out.push_back({u"TotalPaginas"_s, QString::number(pageCount()), QRectF(678 * report::kPixel, 10 * report::kPixel, 36 * report::kPixel, lineHeight_), Qt::AlignLeft});
    for (int k = 1; k <= bills_; ++k) {
        const QString n = QString::number(k);
        put(u"QrFatura"_s + n, u"FT"_s + n, headerTop, valueOf(work_, u"Fatura"_s + n));
        put(u"QrValorFatura"_s + n, u"PF%1"_s.arg(n), headerTop, moneyOf(u"ValorFatura"_s + n), Qt::AlignRight);
        put(u"QrVencimentoFatura"_s + n, u"VF"_s + n, headerTop, shownDate(valueOf(work_, u"VencimentoFatura"_s + n)), Qt::AlignHCenter);
    }

    // item lines
    const size_t from = size_t(page) * size_t(linesPerPage_);
    for (size_t i = from; i < items_.size() && i < from + size_t(linesPerPage_); ++i) {
        const auto& item = items_[i];
        const double top = bodyTop + double(i - from) * lineHeight_;
        const auto line = [&](const QString& name, const QString& prefix, const QString& text, Qt::Alignment align) {
            const Place p = place(prefix);
            out.push_back({name, text, QRectF(p.left, top, p.width, lineHeight_), align});
        };
        const double price = storedNumber(item, u"PrecoVenda"_s) * (1 + storedNumber(item, u"Acrescimo"_s) / 100);
        const QString shownPrice = money(price);
        const double unit = storedNumber(item, u"PrecoUnitario"_s);
        const double qty = storedNumber(item, u"Qtde"_s);
        line(u"QrCodigo"_s, u"Cod"_s, valueOf(item, u"Codigo"_s), Qt::AlignLeft);
        line(u"QrDescricao"_s, u"CDE"_s, valueOf(item, u"Detalhada"_s), Qt::AlignLeft);
        line(u"QrUnidade"_s, u"CUN"_s, valueOf(item, u"Unidade"_s), Qt::AlignLeft);
        line(u"QrQtde"_s, u"CQT"_s, shell::FormatGeneral(qty), Qt::AlignRight);
        line(u"QrPrecoVenda"_s, u"CUT"_s, shownPrice, Qt::AlignRight);
        line(u"QrPrecoTotal"_s, u"CVT"_s, money(qty * (unit > 0 ? unit : shell::ParseFloatText(shownPrice))), Qt::AlignRight);
    }

    // footer
    const bool last = page + 1 >= pageCount();
    const int decimals = shell::cfg::get(hub_.settings, shell::cfg::Decimais);
    put(u"QrIss"_s, u"Iss"_s, footerTop, last ? money(num(u"Iss"_s)) : kCovered, Qt::AlignRight);
    put(u"QrIrrfNome"_s, u"IrrfNome"_s, footerTop, u"IRRF"_s);
    put(u"QrIrrf"_s, u"Irrf"_s, footerTop, last ? money(num(u"Irrf"_s)) : kCovered, Qt::AlignRight);
    put(u"QrValorServicos"_s, u"VLS"_s, footerTop, last ? shell::FormatNumberText(num(u"ValorServicos"_s), decimals) : kCovered, Qt::AlignRight);
    put(u"QrValorTotal"_s, u"VLT"_s, footerTop, last ? money(num(u"ValorTotal"_s)) : kCovered, Qt::AlignRight);
    put(u"QrDescontoTotal"_s, u"Desc"_s, footerTop, moneyOf(u"DescontoTotal"_s), Qt::AlignRight);
    put(u"QrTotalCanhoto"_s, u"Tot"_s, footerTop, moneyOf(u"TotalCanhoto"_s), Qt::AlignRight);
    put(u"QrObservacao"_s, u"Obs"_s, footerTop, w("Observacao"));
    put(u"QrNumeroNota2"_s, u"Num1"_s, footerTop, QrNumeroNota2);
    put(u"QrFormaPagamento1"_s, u"FPD1"_s, footerTop, w("FormaPagamento1"));
    for (int k = 1; k <= bills_; ++k) {
        const QString n = QString::number(k);
        put(u"QrDuplicata"_s + n, u"DP"_s + n, footerTop, valueOf(work_, u"Duplicata"_s + n));
        put(u"QrVencimentoDuplicata"_s + n, u"VD"_s + n, footerTop, shownDate(valueOf(work_, u"VencimentoDuplicata"_s + n)), Qt::AlignHCenter);
        // every duplicate with the money mask, the third included
        put(u"QrValorDuplicata"_s + n, u"PD%1"_s.arg(n), footerTop, moneyOf(u"ValorDuplicata"_s + n), Qt::AlignRight);
    }
    const std::pair<const char*, const char*> taxes[] = {
        {"Issbase", "BaseIss"},          {"Irrfal", "Irrfaliquota"},     {"issal", "issaliquota"},   {"inssvl", "inssvalor"},
        {"inssal", "inssaliquota"},      {"Pisvl", "Pisvalor"},          {"Pisal", "Pisaliquota"},   {"Cofinsvl", "Cofinsvalor"},
        {"Cofinsal", "Cofinsaliquota"}, {"Csllvl", "Csllvalor"},        {"Csllal", "Csllaliquota"},
    };
    for (const auto& [prefix, column] : taxes)
        put(u"Qr"_s + QString::fromLatin1(column).toLower(), QString::fromLatin1(prefix), footerTop,
            moneyOf(QString::fromLatin1(column)), Qt::AlignRight);
    return out;
}

void TQrNotaServico::paintPage(int page, QPainter& p, const QRectF& area)
{
    p.save();
    p.translate(area.topLeft());
    p.scale(0.1, 0.1);  // tenths of a millimetre keep the font's metrics
    QFont f(fontName_);
    f.setPixelSize(std::max(1, int(fontSize_ * 0.3528 * 10)));
    p.setFont(f);
    for (const PlacedText& t : pageTexts(page)) {
        if (t.text.isEmpty())
            continue;
        const QRectF r(t.box.x() * 10, t.box.y() * 10, std::max(t.box.width(), 1.0) * 10, t.box.height() * 10);
        p.drawText(r, int(t.align | Qt::AlignTop) | (t.box.height() > lineHeight_ ? Qt::TextWordWrap : 0), t.text);
    }
    p.restore();
}

// ------------------------------------------------------------ work data

void ColocaDadosNFS(shell::HubContext& hub, const ServiceInvoiceInput& in, const db::Query& venda, db::Query& itens,
                    const QString& nf, TQrNotaServico& form)
{
    const auto v = [&](const QString& c) { return venda.textOf(c); };
    const auto n = [&](const QString& c) { return venda.fieldByName(c).asFloat(); };

    // items
    hub.sql().ClearWorkTable(u"Detalhe"_s, u"Tmp"_s);
    QStringList rows;
    for (itens.first(); itens.isOpen() && !itens.eof(); itens.next())
        rows << u"("_s + QStringList{db::quote(itens.textOf(u"CODIGO"_s)), db::sqlNumber(itens.fieldByName(u"QTDE"_s).asFloat()),
                                     db::sqlNumber(itens.fieldByName(u"TOTAL"_s).asFloat()), db::quote(itens.textOf(u"DETALHADA"_s)),
                                     db::quote(itens.textOf(u"UNIDADE"_s).left(3)),
                                     db::sqlNumber(itens.fieldByName(u"PRECOVENDA"_s).asFloat())}
                                         .join(u',') + u")"_s;
    if (!rows.isEmpty())
        hub.sql().ExecTmpSql(u"insert into detalhe (Codigo,Qtde,Total,Detalhada,Unidade,PrecoVenda) values "_s + rows.join(u','));
    itens.first();

    // the customer, by its display name
    db::Query cliente(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(cliente, hub.ZivaraRede,
                                u"select * from cliente where Fantasia="_s + db::quote(v(u"CLIENTE"_s)), true);
    const bool found = cliente.isOpen() && !cliente.isEmpty();
    const auto c = [&](const QString& col) { return found && cliente.hasField(col) ? cliente.textOf(col) : QString(); };
    const QString cpf = c(u"CPF"_s);
    const QString cpfCnpj = shell::ParseIntegerText(cpf.left(3)) != 0 ? cpf : c(u"CGC"_s);

    const double total = n(u"TOTAL"_s);
    const double withheld = n(u"ICMSFRETE"_s);
    std::vector<std::pair<QString, QString>> cols{
        {u"NumeroNota"_s, db::quote(shell::FormatZeroPadded(noteNumberOf(nf), 8))},
        {u"Numero"_s, db::quote(v(u"NUMERO"_s))},
        {u"Cliente"_s, textOrNull(c(u"NOME"_s))},
        {u"CPFCGC"_s, textOrNull(cpfCnpj)},
        {u"Emissao"_s, sqlDate(QDate::fromString(in.emissao, u"dd/MM/yyyy"_s))},
        {u"Endereco"_s, textOrNull(c(u"ENDERECO"_s))},
        {u"Bairro"_s, textOrNull(c(u"BAIRRO"_s))},
        {u"CEP"_s, textOrNull(c(u"CEP"_s))},
        {u"Municipio"_s, textOrNull(c(u"CIDADE"_s))},
        {u"UF"_s, textOrNull(c(u"UF"_s))},
        {u"InscricaoEstadual"_s, textOrNull(c(u"INSCRICAOESTADUAL"_s))},
        {u"InscricaoMunicipal"_s, textOrNull(c(u"INSCRICAOMUNICIPAL"_s))},
        {u"Irrf"_s, db::sqlNumber(in.origem == data::kind::ServiceOrder ? withheld : in.valorIrrf)},
        {u"ValorServicos"_s, db::sqlNumber(total)},
        {u"ValorTotal"_s, db::sqlNumber(total)},
        {u"Extenso"_s, db::quote(shell::SpellAmount(total).toUpper())},
        {u"Retido"_s, db::sqlNumber(withheld)},
        {u"Liquido"_s, db::sqlNumber(total - withheld)},
        {u"TotalCanhoto"_s, db::sqlNumber(total)},
        {u"Observacao"_s, db::quote(v(u"OBSERVACAO"_s))},
        {u"BaseIss"_s, db::sqlNumber(in.baseIss)},
        {u"Irrfaliquota"_s, db::sqlNumber(in.aliquotaIrrf)},
        {u"issaliquota"_s, db::sqlNumber(in.iss)},
        {u"inssvalor"_s, db::sqlNumber(in.valorInss)},
        {u"inssaliquota"_s, db::sqlNumber(in.aliquotaInss)},
        {u"Pisvalor"_s, db::sqlNumber(in.valorPis)},
        {u"Pisaliquota"_s, db::sqlNumber(in.aliquotaPis)},
        {u"Cofinsvalor"_s, db::sqlNumber(in.valorCofins)},
        {u"Cofinsaliquota"_s, db::sqlNumber(in.aliquotaCofins)},
        {u"Csllvalor"_s, db::sqlNumber(in.valorCsll)},
        {u"Csllaliquota"_s, db::sqlNumber(in.aliquotaCsll)},
    };
    if (in.iss > 0)
        cols.push_back({u"Iss"_s, db::sqlNumber(in.iss * (in.baseIss > 0 ? in.baseIss : total) / 100)});

    // the receivables of the document in the four bill slots
    const QString number = v(u"NUMERO"_s);
    QString where = u" where Cliente="_s + db::quote(v(u"CLIENTE"_s)) + u" and Empresa="_s + db::quote(v(u"EMPRESA"_s))
                    + u" and (Documento like "_s + db::quote(number + u"%"_s);
    if (!nf.isEmpty())
        where += u" or Documento like "_s + db::quote(nf + u"%"_s);
    where += u") order by datavencimento"_s;
    db::Query ledger(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede, u"select * from recpag"_s + where, true);
    if (!ledger.isOpen() || ledger.isEmpty())
        hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede, u"select * from hstconta"_s + where, true);
    std::map<QString, QString> billSlots;
    for (ledger.first(); ledger.isOpen() && !ledger.eof(); ledger.next()) {
        const QString doc = ledger.textOf(u"DOCUMENTO"_s);
        if (doc.left(14) != number && (nf.isEmpty() || !doc.startsWith(nf)))
            continue;
        for (int k = 1; k <= 4; ++k) {
            if (!doc.contains(u"F0"_s + QString::number(k)))
                continue;
            const QString s = QString::number(k);
            const QString due = sqlDate(ledger.fieldByName(u"DATAVENCIMENTO"_s).asDate());
            const QString value = db::sqlNumber(ledger.fieldByName(u"VALORPREVISTO"_s).asFloat());
            billSlots[u"Fatura"_s + s] = billSlots[u"Duplicata"_s + s] = db::quote(doc);
            billSlots[u"VencimentoFatura"_s + s] = billSlots[u"VencimentoDuplicata"_s + s] = due;
            billSlots[u"ValorFatura"_s + s] = billSlots[u"ValorDuplicata"_s + s] = value;
        }
    }
    for (const auto& [k, value] : billSlots)
        cols.push_back({k, value});

    hub.sql().ClearWorkTable(u"impnfs"_s, u"Local"_s);
    QStringList names, values;
    for (const auto& [k, value] : cols) {
        names << k;
        values << value;
    }
    hub.sql().ExecLocalSql(u"insert into impnfs ("_s + names.join(u',') + u") values ("_s + values.join(u',') + u")"_s);

    form.QrNumeroNota = form.QrNumeroNota2 = in.numero;
    form.QrVendedor = v(u"VENDEDOR"_s);
}

// ------------------------------------------------------------ the dialog

TNotaFiscalServico::TNotaFiscalServico(shell::HubContext& hub, QWidget* parent) : QDialog(parent), hub_(hub)
{
    setObjectName(u"TNotaFiscalServico"_s);
    setWindowTitle(u"Complemento Nota Fiscal Serviços"_s);
    PnServico = ui::panel(this, u"PnServico"_s);
    const auto field = [&](const QString& name) {
        QLineEdit* e = ui::edit(PnServico, name, 90);
        e->installEventFilter(this);
        return e;
    };
    EdNumero = field(u"EdNumero"_s);
    EdEmissao = field(u"EdEmissao"_s);
    EdEmissao->setInputMask(u"99/99/9999"_s);
    EdIss = field(u"EdIss"_s);
    BaseIss = field(u"BaseIss"_s);
    AliquotaInss = field(u"AliquotaInss"_s);
    ValorInss = field(u"ValorInss"_s);
    AliquotaPis = field(u"AliquotaPis"_s);
    ValorPis = field(u"ValorPis"_s);
    AliquotaCofins = field(u"AliquotaCofins"_s);
    ValorCofins = field(u"ValorCofins"_s);
    AliquotaIrrf = field(u"AliquotaIrrf"_s);
    ValorIrrf = field(u"ValorIrrf"_s);
    AliquotaCsll = field(u"AliquotaCsll"_s);
    ValorCsll = field(u"ValorCsll"_s);
    OsInicio = field(u"OsInicio"_s);
    OsFim = field(u"OsFim"_s);
    NomeServico = field(u"NomeServico"_s);
    NomeServico->setMaxLength(50);
    for (int i = 0; i < 6; ++i) {
        Obs[i] = field(u"Obs"_s + QString::number(i + 1));
        Obs[i]->setMaxLength(100);
    }
    JurosAtraso = field(u"JurosAtraso"_s);
    PreviewFiscal = ui::button(PnServico, u"PreviewFiscal"_s, u"Previe&w"_s);
    PreviewFiscal->setToolTip(u"Preview de Nota Fiscal de Serviços"_s);
    ImprimirFiscal = ui::button(PnServico, u"ImprimirFiscal"_s, u"&Print"_s);
    ImprimirFiscal->setToolTip(u"Imprimir Nota Fiscal"_s);
    SaidaFiscal = ui::button(PnServico, u"SaidaFiscal"_s, u"Esc"_s);
    SaidaFiscal->setToolTip(u"Saída "_s);
    connect(PreviewFiscal, &QPushButton::clicked, this, [this] { PreviewFiscalClick(true); });
    connect(ImprimirFiscal, &QPushButton::clicked, this, [this] { PreviewFiscalClick(false); });
    connect(SaidaFiscal, &QPushButton::clicked, this, [this] { SaidaFiscalClick(); });

    auto* grid = new QGridLayout(PnServico);
    auto* title = ui::label(PnServico, u"LbTitulo"_s, u"Complemento Nota Fiscal Serviços"_s);
    grid->addWidget(title, 0, 0, 1, 4);
    const std::pair<const char*, QLineEdit*> pairs[] = {
        {"Número ", EdNumero},          {"Emissão", EdEmissao},          {"Aliquota Iss", EdIss},        {"Base Iss", BaseIss},
        {"Aliquota Inss", AliquotaInss}, {"Valor Inss", ValorInss},       {"Aliquota Pis", AliquotaPis},  {"Valor Pis", ValorPis},
        {"Aliquota Cofins", AliquotaCofins}, {"Valor Cofins", ValorCofins}, {"Aliquota IRRF", AliquotaIrrf}, {"Valor IRRF", ValorIrrf},
        {"Aliquota CSLL", AliquotaCsll}, {"Valor CSLL", ValorCsll},      {"Início", OsInicio},           {"Fim", OsFim},
        {"Tipo Serviço", NomeServico},   {"Juros %", JurosAtraso},
    };
    int row = 1, col = 0;
    for (const auto& [caption, edit] : pairs) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), PnServico), row, col);
        grid->addWidget(edit, row, col + 1);
        col = col == 0 ? 2 : 0;
        if (col == 0)
            ++row;
    }
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(u"Observação "_s + QString::number(i + 1), PnServico), ++row, 0);
        grid->addWidget(Obs[i], row, 1, 1, 3);
    }
    ++row;
    grid->addWidget(PreviewFiscal, row, 1);
    grid->addWidget(ImprimirFiscal, row, 2);
    grid->addWidget(SaidaFiscal, row, 3);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PnServico);

    // the default ISS rate
    const double iss = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::IssPadrao));
    EdIss->setText(iss > 0 ? shell::FormatNumberText(iss, shell::cfg::get(hub_.settings, shell::cfg::Decimais)) : u"5,00"_s);
}

TNotaFiscalServico::~TNotaFiscalServico() = default;

bool TNotaFiscalServico::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            SaidaFiscalClick();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (edit && event->type() == QEvent::FocusIn) {
        edit->setStyleSheet(u"background-color: #FFFF80;"_s);  // light yellow while it has the focus
    } else if (edit && event->type() == QEvent::FocusOut) {
        edit->setStyleSheet(QString());
    }
    return QDialog::eventFilter(watched, event);
}

void TNotaFiscalServico::prepare(const QString& kind, const QString& origin, const QString& number, const QString& emissao,
                                 const QString& iss, const QString& headerSql, const QString& linesSql)
{
    kind_ = kind;
    origin_ = origin;
    EdNumero->setText(number);
    EdEmissao->setText(emissao);
    if (!iss.isEmpty())
        EdIss->setText(iss);
    const QRegularExpression from(u"\\bfrom\\s+([A-Za-z0-9_]+)"_s, QRegularExpression::CaseInsensitiveOption);
    documentTable_ = from.match(headerSql).captured(1);
    if (!headerSql.isEmpty()) {
        venda_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(*venda_, hub_.ZivaraRede, headerSql, true);
    }
    if (!linesSql.isEmpty()) {
        vendaDet_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(*vendaDet_, hub_.ZivaraRede, linesSql, true);
    }
    FormShow();
}

void TNotaFiscalServico::FormShow()
{
    db::Query nsf(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(nsf, hub_.ZivaraLocal, u"select * from confignsf"_s, true) && !nsf.isEmpty()) {
        NomeServico->setText(nsf.textOf(u"NomeServico"_s));
        for (int i = 0; i < 6; ++i)
            Obs[i]->setText(nsf.textOf(u"Obs"_s + QString::number(i + 1)));
        JurosAtraso->setText(shell::FormatNumberText(nsf.fieldByName(u"JurosAtraso"_s).asFloat(), 2));
    }
    db::Query gr(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(gr, hub_.ZivaraRede, u"select perinss,perpis,percofins,percsll,perirrf from configgr"_s, true);
    const bool document = venda_ && venda_->isOpen() && !venda_->isEmpty();
    BaseIss->setText(money(document ? venda_->fieldByName(u"TOTAL"_s).asFloat() : 0));
    const std::pair<QLineEdit*, QLineEdit*> taxes[] = {
        {AliquotaInss, ValorInss}, {AliquotaPis, ValorPis}, {AliquotaCofins, ValorCofins}, {AliquotaIrrf, ValorIrrf}, {AliquotaCsll, ValorCsll}};
    const char* columns[] = {"perinss", "perpis", "percofins", "perirrf", "percsll"};
    for (size_t i = 0; i < std::size(taxes); ++i) {
        const double rate = gr.isOpen() && !gr.isEmpty() ? gr.fieldByName(QString::fromLatin1(columns[i])).asFloat() : 0;
        taxes[i].first->setText(money(rate));
        taxes[i].second->setText(money(shell::ParseFloatText(BaseIss->text()) * shell::ParseFloatText(taxes[i].first->text()) / 100));
    }
}

void TNotaFiscalServico::SaidaFiscalClick()
{
    venda_.reset();
    vendaDet_.reset();
    close();
}

// The counter and the document's number and issue moment, in one write.
bool TNotaFiscalServico::numberAndStamp(qint64 typed)
{
    const bool document = venda_ && venda_->isOpen() && !venda_->isEmpty();
    const QString stored = document ? venda_->textOf(u"NF"_s).trimmed() : QString();
    const bool moveCounter = kind_ != kKindLedger && typed != noteNumberOf(stored);
    const bool stamp = document && stored.isEmpty() && kind_ != kKindLedger && db::isPlainTableName(documentTable_);
    if (!moveCounter && !stamp)
        return true;
    const QString counter = shell::cfg::isOn(hub_, shell::cfg::networkOption::notafiscalunificada) ? u"NumNotaFiscal"_s
                                                                                                   : u"NumNotaFiscalServico"_s;
    const QString moment = shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay);
    QDateTime at = QDateTime::fromString(moment, u"dd/MM/yyyy HH:mm:ss"_s);
    if (!at.isValid())
        at = QDateTime::currentDateTime();
    return data::run(data::moduleOf(hub_), u"Nota Fiscal Serviço"_s, [&](db::WriteStatements& w) {
        if (moveCounter)
            w.exec(u"update contador set "_s + counter + u"="_s + QString::number(typed));
        if (stamp)
            w.exec(u"update "_s + documentTable_ + u" set NF="_s + db::quote(shell::FormatZeroPadded(typed, 6)) + u", emissao="_s
                   + db::quote(at.toString(u"yyyy-MM-dd HH:mm:ss"_s)) + u" where Numero="_s + db::quote(venda_->textOf(u"NUMERO"_s))
                   + u" and Empresa="_s + db::quote(venda_->textOf(u"EMPRESA"_s)) + u" and (NF is null or NF='')"_s);
    });
}

void TNotaFiscalServico::printDocument(const QString& numero)
{
    ServiceInvoiceInput in;
    in.numero = numero;
    in.emissao = EdEmissao->text().trimmed() == u"//"_s ? QString() : EdEmissao->text();
    in.origem = origin_;
    in.iss = shell::ParseFloatText(EdIss->text());
    in.baseIss = shell::ParseFloatText(BaseIss->text());
    in.aliquotaInss = shell::ParseFloatText(AliquotaInss->text());
    in.valorInss = shell::ParseFloatText(ValorInss->text());
    in.aliquotaPis = shell::ParseFloatText(AliquotaPis->text());
    in.valorPis = shell::ParseFloatText(ValorPis->text());
    in.aliquotaCofins = shell::ParseFloatText(AliquotaCofins->text());
    in.valorCofins = shell::ParseFloatText(ValorCofins->text());
    in.aliquotaIrrf = shell::ParseFloatText(AliquotaIrrf->text());
    in.valorIrrf = shell::ParseFloatText(ValorIrrf->text());
    in.aliquotaCsll = shell::ParseFloatText(AliquotaCsll->text());
    in.valorCsll = shell::ParseFloatText(ValorCsll->text());
    // the document as the numbering left it
    venda_->open();
    QString nf = venda_->isEmpty() ? QString() : venda_->textOf(u"NF"_s).trimmed();
    const QString printer = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraNotaFiscal);
    if (!printer.isEmpty())
        hub_.printers().SelectPrinterByName(printer);
    auto form = std::make_shared<TQrNotaServico>(hub_);
    ColocaDadosNFS(hub_, in, *venda_, *vendaDet_, nf, *form);
    form->Monta();
    lastForm_ = form;
    PreVisualizaNovo(this, form, u"V"_s, {}, {}, nullptr, &hub_);
}

void TNotaFiscalServico::PreviewFiscalClick(bool)
{
    // the texts typed for the invoice-bill stay in the workstation's row
    hub_.sql().ExecLocalSql(u"update confignsf set NomeServico="_s + db::quote(NomeServico->text()) + u", JurosAtraso="_s
                            + db::sqlNumber(shell::ParseFloatText(JurosAtraso->text())) + u", Obs1="_s + db::quote(Obs[0]->text())
                            + u", Obs2="_s + db::quote(Obs[1]->text()) + u", Obs3="_s + db::quote(Obs[2]->text()) + u", Obs4="_s
                            + db::quote(Obs[3]->text()) + u", Obs5="_s + db::quote(Obs[4]->text()) + u", Obs6="_s + db::quote(Obs[5]->text()));
    const QString date = EdEmissao->text();
    if (!date.left(1).trimmed().isEmpty() && !QDate::fromString(date, u"dd/MM/yyyy"_s).isValid()) {
        ui::ShowMessageBox(u"Verifique a data da Emissão"_s, u"Atenção"_s);
        EdEmissao->setFocus();
        return;
    }
    const qint64 typed = noteNumberOf(EdNumero->text());
    if (typed <= 0 && kind_ != kKindLedger) {
        ui::ShowMessageBox(u"Informe o Número da Nota Fiscal"_s, u"Atenção"_s);
        EdNumero->setFocus();
        return;
    }
    const bool document = venda_ && vendaDet_ && venda_->isOpen();
    const qint64 first = shell::ParseIntegerText(OsInicio->text()), last = shell::ParseIntegerText(OsFim->text());
    if (first < last) {
        // a range: the open document when its number lies within it
        const QString stored = document && !venda_->isEmpty() ? venda_->textOf(u"NF"_s) : QString();
        const qint64 nf = noteNumberOf(stored);
        if (document && !stored.isEmpty() && nf >= first && nf <= last) {
            EdNumero->setText(shell::FormatZeroPadded(nf, 8));
            printDocument(EdNumero->text());
            return;
        }
        SaidaFiscalClick();
        return;
    }
    if ((kind_ == kKindDocument) && document) {
        if (!numberAndStamp(typed))
            return;
        PnServico->hide();
        printDocument(EdNumero->text());
        close();
        return;
    }
    if (kind_ == kKindBill || kind_ == kKindLedger)
        numberAndStamp(typed);
    SaidaFiscalClick();
}

void registerServiceInvoiceScreens()
{
    shell::Screens::registerOpener(printing::screens::NotaServicoShow, [](const shell::ScreenRequest& r) {
        TNotaFiscalServico dialog(r.hub, r.parent);
        const auto arg = [&](int i) { return r.args.value(i); };
        dialog.prepare(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5), arg(6));
        dialog.exec();
    });
}

} // namespace printing
