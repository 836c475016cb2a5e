#include "printing/api/fatura.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include <QFont>
#include <QPainter>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPerPage = 3;  // duplicates on a sheet

// Text in a box given in millimetres, its height in millimetres: painted in
// tenths of a millimetre so that the font keeps its metrics.
void text(QPainter& p, const QRectF& r, int flags, const QString& value, double size, bool bold = false)
{
    p.save();
    p.scale(0.1, 0.1);
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(std::max(1, int(size * 10)));
    f.setBold(bold);
    p.setFont(f);
    p.drawText(QRectF(r.x() * 10, r.y() * 10, r.width() * 10, r.height() * 10), flags, value);
    p.restore();
}

void caption(QPainter& p, const QRectF& r, const QString& title, const QString& value)
{
    p.drawRect(r);
    text(p, r.adjusted(1, 0.5, -1, 0), Qt::AlignLeft | Qt::AlignTop, title, 2.2);
    text(p, r.adjusted(1, 3.5, -1, -0.5), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value, 3.2);
}

} // namespace

TFaturaEspecial::TFaturaEspecial() { margins = QMarginsF(12, 12, 12, 12); }

void TFaturaEspecial::paintPage(int, QPainter& p, const QRectF& area)
{
    p.save();
    p.translate(area.topLeft());
    const double w = area.width();
    double y = 0;
    if (!Imagem.isNull()) {
        const double h = 22, iw = std::min(60.0, h * Imagem.width() / std::max(1, Imagem.height()));
        p.drawImage(QRectF(0, 0, iw, h), Imagem);
    }
    text(p, QRectF(65, 0, w - 65, 7), Qt::AlignLeft | Qt::AlignVCenter, QrMensagem, 3.5);
    text(p, QRectF(65, 7, w - 65, 7), Qt::AlignLeft | Qt::AlignVCenter, QrDados, 3.5);
    text(p, QRectF(65, 14, w - 65, 7), Qt::AlignLeft | Qt::AlignVCenter, u"CNPJ: "_s + QrCNPJ, 3.5);
    y = 28;
    text(p, QRectF(0, y, w, 10), Qt::AlignCenter, u"FATURA"_s, 6, true);
    y += 12;
    const double c = w / 4;
    caption(p, QRectF(0, y, c, 12), u"Fatura"_s, QrFatura);
    caption(p, QRectF(c, y, c, 12), u"Número"_s, QrNumeroFatura);
    caption(p, QRectF(2 * c, y, c, 12), u"Valor"_s, QrValorFatura);
    caption(p, QRectF(3 * c, y, c, 12), u"Vencimento"_s, QrVencimento);
    y += 12;
    caption(p, QRectF(0, y, w / 2, 12), u"CPF/CNPJ do Cliente"_s, CpfCnpj);
    caption(p, QRectF(w / 2, y, w / 2, 12), u"Natureza da Operação"_s, QrNatureza);
    y += 12;
    const double h = 6 + 4 * std::max<qsizetype>(1, QrExtenso.size());
    caption(p, QRectF(0, y, w, h), u"Valor por Extenso"_s, QrExtenso.join(u'\n'));
    y += h;
    const double t = w / 6;
    caption(p, QRectF(0, y, t, 12), u"Impostos"_s, QrImposto);
    caption(p, QRectF(t, y, t, 12), u"CSLL"_s, QrCSLL);
    caption(p, QRectF(2 * t, y, t, 12), u"PIS"_s, QrPIS);
    caption(p, QRectF(3 * t, y, t, 12), u"COFINS"_s, QrCOFINS);
    caption(p, QRectF(4 * t, y, 2 * t, 12), u"Valor Líquido"_s, QrLiquido);
    y += 12;
    caption(p, QRectF(0, y, w, std::min(80.0, area.height() - y)), u"Observações"_s, QRMemo1.join(u'\n'));
    p.restore();
}

TQrNotaFatura::TQrNotaFatura() { margins = QMarginsF(10, 10, 10, 10); }

void TQrNotaFatura::load(db::Query& impDup)
{
    rows.clear();
    for (impDup.first(); impDup.isOpen() && !impDup.eof(); impDup.next()) {
        Duplicata d;
        const auto t = [&](const char* f) { return impDup.textOf(QString::fromLatin1(f)); };
        d.Cliente = t("CLIENTE");
        d.InscricaoEstadual = t("INSCRICAOESTADUAL");
        d.CPFCGC = t("CPFCGC");
        d.Endereco = t("ENDERECO");
        d.Bairro = t("BAIRRO");
        d.CEP = t("CEP");
        d.Municipio = t("MUNICIPIO");
        d.UF = t("UF");
        d.FoneFax = t("FONEFAX");
        d.Emissao = impDup.fieldByName(u"EMISSAO"_s).asDate();
        d.VencimentoFatura = impDup.fieldByName(u"VENCIMENTOFATURA"_s).asDate();
        d.ValorFatura = impDup.fieldByName(u"VALORFATURA"_s).asFloat();
        d.ValorDuplicata = impDup.fieldByName(u"VALORDUPLICATA"_s).asFloat();
        d.Fatura = t("FATURA");
        d.Duplicata = t("DUPLICATA");
        d.Extenso = t("EXTENSO");
        rows.push_back(std::move(d));
    }
}

int TQrNotaFatura::pageCount() const { return std::max<int>(1, int((rows.size() + kPerPage - 1) / kPerPage)); }

void TQrNotaFatura::paintPage(int page, QPainter& p, const QRectF& area)
{
    p.save();
    p.translate(area.topLeft());
    const double w = area.width(), block = area.height() / kPerPage;
    for (int i = 0; i < kPerPage; ++i) {
        const size_t at = size_t(page * kPerPage + i);
        if (at >= rows.size())
            break;
        const Duplicata& d = rows[at];
        const double y = i * block + 2;
        const double c = w / 5;
        const auto money = [this](double v) { return shell::FormatNumberText(v, decimals); };
        caption(p, QRectF(0, y, c, 11), u"Emissão"_s, d.Emissao.toString(u"dd/MM/yyyy"_s));
        caption(p, QRectF(c, y, c, 11), u"Fatura"_s, d.Fatura);
        caption(p, QRectF(2 * c, y, c, 11), u"Valor da Fatura"_s, money(d.ValorFatura));
        caption(p, QRectF(3 * c, y, c, 11), u"Duplicata"_s, d.Duplicata);
        caption(p, QRectF(4 * c, y, c, 11), u"Vencimento"_s, d.VencimentoFatura.toString(u"dd/MM/yyyy"_s));
        caption(p, QRectF(0, y + 11, 3 * w / 4, 11), u"Sacado"_s, d.Cliente);
        caption(p, QRectF(3 * w / 4, y + 11, w / 4, 11), u"Valor da Duplicata"_s, money(d.ValorDuplicata));
        caption(p, QRectF(0, y + 22, w / 2, 11), u"Endereço"_s, d.Endereco);
        caption(p, QRectF(w / 2, y + 22, w / 4, 11), u"Bairro"_s, d.Bairro);
        caption(p, QRectF(3 * w / 4, y + 22, w / 4, 11), u"CEP"_s, d.CEP);
        caption(p, QRectF(0, y + 33, w / 2, 11), u"Município"_s, d.Municipio + u" - "_s + d.UF);
        caption(p, QRectF(w / 2, y + 33, w / 4, 11), u"CPF/CNPJ"_s, d.CPFCGC);
        caption(p, QRectF(3 * w / 4, y + 33, w / 4, 11), u"Inscrição Estadual"_s, d.InscricaoEstadual);
        caption(p, QRectF(0, y + 44, w, 14), u"Valor por Extenso"_s, d.Extenso);
    }
    p.restore();
}

} // namespace printing
