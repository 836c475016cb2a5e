// The small layouts: the label sheet, the contract's three headings and the
// fiscal-printer intervention certificate, read from what they print.
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/report/formpage.h"
#include "platform/report/prepared.h"
#include "printing/api/registerforms.h"
#include "printing/printing_api.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <gtest/gtest.h>
#include <QPainter>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

class SmallLayouts : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"sml"_s);
        for (const char* t : {"cliente", "vendedor", "intervencao"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false));
        }
    }
    static void exec(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
    }
};

TEST_F(SmallLayouts, AnEmptyLabelTablePrintsNoSheet)
{
    printing::TMalaDireta labels;
    EXPECT_EQ(labels.pageCount(), 0);
    EXPECT_EQ(report::prepare(labels).pageCount, 0);
    labels.addRow({u"ANA\rRUA A"_s});
    EXPECT_EQ(labels.pageCount(), 1);
}

// Each label line where the geometry puts it, in tenths of a millimetre
// from the paper's corner: 1 mm inside its label, lines 3.6 mm apart, a
// line past the label's foot cut there. The roll holds four rows exactly:
// the gap under the fourth makes no page, and the fifth row starts the
// next page at its top.
TEST_F(SmallLayouts, TheLabelSheetPlacesEachLineByTheGeometry)
{
    printing::LabelLayout layout;  // 20 by 62.5 mm labels, 2.5 mm between rows
    layout.columns = 2;
    layout.paperWidth = 840;   // 210 mm
    layout.paperHeight = 360;  // 90 mm: 1.25 mm on top, 4 rows and 3 gaps in the 88.75 mm left
    printing::TMalaDireta sheet;
    sheet.setLayout(layout);
    EXPECT_EQ(sheet.rowsPerPage(), 4);
    for (int i = 1; i <= 4; ++i)
        sheet.addRow({u"ANA %1\rRUA A"_s.arg(i), u"BIA %1"_s.arg(i)});
    EXPECT_EQ(sheet.pageCount(), 1);
    sheet.addRow({u"L1\rL2\rL3\rL4\rL5\rL6\rL7"_s});
    EXPECT_EQ(sheet.pageCount(), 2);
    EXPECT_EQ(report::prepare(sheet).pageCount, 2);

    const report::Prepared p = report::prepare(*sheet.PrMalaDireta());
    ASSERT_EQ(p.pageCount, 2);
    struct Expected {
        const char* text;
        int page, left, top, height;
    };
    const Expected cases[] = {
        {"ANA 1", 0, 160, 23, 36},  {"RUA A", 0, 160, 59, 36},  {"BIA 1", 0, 823, 23, 36},
        {"ANA 2", 0, 160, 248, 36}, {"ANA 4", 0, 160, 698, 36}, {"BIA 4", 0, 823, 698, 36},
        {"L1", 1, 160, 23, 36},     {"L5", 1, 160, 167, 36},    {"L6", 1, 160, 203, 10},
    };
    for (const Expected& e : cases) {
        const auto item = std::find_if(p.items.begin(), p.items.end(),
                                       [&](const report::PreparedItem& i) { return i.text == QLatin1String(e.text); });
        ASSERT_NE(item, p.items.end()) << e.text;
        EXPECT_EQ(item->page, e.page) << e.text;
        EXPECT_NEAR(item->box.left(), e.left, 1) << e.text;
        EXPECT_NEAR(item->box.top(), e.top, 1) << e.text;
        EXPECT_NEAR(item->box.height(), e.height, 1) << e.text;
        EXPECT_NEAR(item->box.width(), 605, 1) << e.text;
    }
    EXPECT_TRUE(std::none_of(p.items.begin(), p.items.end(), [](const report::PreparedItem& i) { return i.text == u"L7"_s; }));
}

TEST_F(SmallLayouts, TheContractShowsOneOfItsThreeHeadings)
{
    exec(u"delete from cliente"_s);
    exec(u"insert into cliente (nome,fantasia,cpf,cgc,agencia,conta,empresatrabalho,salariobruto,uf,cidade,pais) values "
         "('ANA SILVA ME','ANA','111.444.777-35','12.345.678/0001-95','0123','4567-8','FABRICA X',2500,'SP','SANTOS',"
         "'BRASIL')"_s);
    db::Query row(&hub().ZivaraRede);
    ASSERT_TRUE(row.open(u"select * from cliente"_s));
    struct Case {
        int header;
        QStringList shown, hidden;
    };
    const Case cases[] = {
        {1, {u"Cliente: ANA"_s, u"Agência: 0123"_s, u"Conta: 4567-8"_s, u"Trabalho: FABRICA X"_s, u"Renda: 2.500,00"_s},
         {u"Paciente:"_s, u"CNPJ:"_s}},
        {2, {u"Paciente: ANA"_s, u"Cpf/Passaporte: 111.444.777-35"_s, u"Estado: SP"_s, u"País: BRASIL"_s},
         {u"Agência:"_s, u"Conta:"_s, u"Trabalho:"_s, u"Renda:"_s, u"Cargo:"_s}},
        {3, {u"Cliente ANA SILVA ME"_s, u"CNPJ: 12.345.678/0001-95"_s}, {u"Paciente:"_s, u"Agência:"_s}},
    };
    for (const Case& c : cases) {
        printing::TContratoGeral contract;
        contract.setCustomer(row);
        contract.header = c.header;
        contract.body = u"Cláusula primeira."_s;
        const QString text = contract.plainText();
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(s)) << c.header << " " << qPrintable(s) << "\n" << qPrintable(text);
        for (const QString& s : c.hidden)
            EXPECT_FALSE(text.contains(s)) << c.header << " " << qPrintable(s);
        EXPECT_TRUE(text.trimmed().endsWith(u"ANA"_s));  // signed under the trade name
    }
    // A long contract flows over pages between its paragraphs, every one printed.
    printing::TContratoGeral contract;
    contract.setCustomer(row);
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i)
        paragraphs << u"<p>Cláusula <b>%1</b>: o contratante cumpre o que aqui se diz.</p>"_s.arg(i);
    contract.body = paragraphs.join(QString());
    EXPECT_GT(contract.pageCount(), 1);
    const QString text = contract.plainText();
    EXPECT_TRUE(text.contains(u"Cláusula 120: o contratante"_s));
    EXPECT_TRUE(text.trimmed().endsWith(u"ANA"_s));
    EXPECT_EQ(report::prepare(contract).pageCount, contract.pageCount());
}

TEST_F(SmallLayouts, TheCertificatesRgIsTheTechniciansAsARegisteredSalesperson)
{
    exec(u"delete from vendedor"_s);
    exec(u"delete from intervencao"_s);
    exec(u"insert into vendedor (nome, identidade) values ('CARLOS', '12.345.678-9')"_s);
    exec(u"insert into intervencao (numero,tecnico,coo1,coo2,gt1,gt2,numero1,cor1,motivo) values "
         "('7','CARLOS','000120','000121',1500.5,1600,'L-1','AZUL','Troca da memoria fiscal')"_s);
    exec(u"insert into intervencao (numero,tecnico) values ('8','JOAO')"_s);
    db::Query row(&hub().ZivaraRede);
    ASSERT_TRUE(row.open(u"select * from intervencao order by numero"_s));
    // the text printed right of a caption, on its line
    const auto after = [](const report::Prepared& p, const QString& caption) {
        const auto c = std::find_if(p.items.begin(), p.items.end(),
                                    [&](const report::PreparedItem& i) { return i.isText() && i.text == caption; });
        if (c == p.items.end())
            return u"<no caption>"_s;
        for (const report::PreparedItem& v : p.items)
            if (v.isText() && v.box.top() == c->box.top() && v.box.left() > c->box.left() && v.box.left() <= c->box.left() + 400)
                return v.text;
        return QString();
    };
    for (const char* rg : {"12.345.678-9", ""}) {
        printing::TImpressaoIntervencao form;
        form.setIntervencao(hub(), row);
        const report::Prepared p = report::prepare(static_cast<report::FormPages&>(form));
        ASSERT_EQ(p.pageCount, 1);
        EXPECT_EQ(form.QrIdentidade, QLatin1String(rg));
        EXPECT_EQ(after(p, u"RG:"_s), QLatin1String(rg));
        row.next();
    }
    row.first();
    printing::TImpressaoIntervencao form;
    form.setIntervencao(hub(), row);
    QStringList texts;
    for (const report::PreparedItem& item : report::prepare(static_cast<report::FormPages&>(form)).items)
        texts << item.text;
    for (const QString& s : {u"Atestado de Intervenção Técnica"_s, u"Contador de Ordem de Operação (COO)"_s, u"000120"_s,
                             u"000121"_s, u"1.500,50"_s, u"L-1"_s, u"AZUL"_s, u"Troca da memoria fiscal"_s})
        EXPECT_TRUE(texts.contains(s)) << qPrintable(s);
}

// The letterhead prints its text with its formatting: a bold text inks
// more of the sheet than the same text plain, and both keep their words.
TEST_F(SmallLayouts, TheLetterheadPrintsItsRichTextFormatted)
{
    const auto inked = [](const QString& text) {
        printing::TPapelTimbrado form;
        form.RlTexto = text;
        QImage top(40, 10, QImage::Format_RGB32);
        top.fill(Qt::blue);
        form.QrTopo = top;
        const auto r = form.PrPapelTimbrado();
        EXPECT_EQ(r->pageCount(), 1);
        EXPECT_TRUE(r->text().contains(u"Prezado associado"_s)) << qPrintable(r->text());
        QImage page(840, 1188, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(page.width() / 210.0, page.height() / 297.0);
        painter.translate(form.margins.left(), form.margins.top());
        r->paintPage(0, painter, QRectF(0, 0, 200, 291));
        painter.end();
        int black = 0, blue = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                black += c.red() < 128 && c.green() < 128 && c.blue() < 128;
                blue += c.blue() > 200 && c.red() < 60;
            }
        EXPECT_GT(blue, 1000) << "the top picture";
        return black;
    };
    const int plain = inked(u"Prezado associado"_s);
    const int bold = inked(u"<p><b>Prezado associado</b></p>"_s);
    EXPECT_GT(plain, 0);
    EXPECT_GT(bold, plain * 6 / 5) << plain << " " << bold;
}

} // namespace
