#include "platform/db/query.h"
#include "printing/api/registerforms.h"
#include "shell/routines/conversions.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

// The document lays out in points; the page works in millimetres.
constexpr double kScale = 25.4 / 72.0;

// The three headings: caption and customer column, in order.
using Heading = std::vector<std::pair<const char*, const char*>>;
const Heading kCustomerSheet = {
    {"Cliente:", "fantasia"},      {"Código:", "codigo"},          {"Agência:", "agencia"},
    {"Conta:", "conta"},           {"RG:", "identidade"},          {"CPF:", "cpf"},
    {"Nascimento:", "nascimento"}, {"Nome do Pai:", "pai"},        {"Nome da Mãe:", "mae"},
    {"Estado Civil:", "civil"},    {"Atividade:", "atividade"},    {"Cidade:", "cidade"},
    {"Endereço:", "endereco"},     {"Bairro:", "bairro"},          {"Perimetro:", "referencia"},
    {"Telefone:", "foneresidencial"}, {"Cep:", "cep"},             {"Trabalho:", "empresatrabalho"},
    {"Cargo:", "profissao"},       {"Telefone:", "fonecomercial"}, {"Endereço Trabalho:", "enderecocomercial"},
    {"Renda:", "salariobruto"},    {"Observações:", "historico"},
};
const Heading kPatient = {
    {"Paciente:", "fantasia"}, {"Cpf/Passaporte:", "cpf"}, {"Endereço:", "endereco"}, {"Cep:", "cep"},
    {"Estado:", "uf"},         {"Cidade:", "cidade"},      {"Bairro:", "bairro"},     {"País:", "pais"},
};
const Heading kCompany = {
    {"Cliente", "nome"}, {"CNPJ:", "cgc"},    {"Endereço:", "endereco"}, {"Cep:", "cep"},
    {"Estado:", "uf"},   {"Cidade:", "cidade"}, {"Bairro:", "bairro"},   {"País:", "pais"},
};

} // namespace

struct TContratoGeral::Layout {
    QTextDocument document;
};

TContratoGeral::TContratoGeral() { margins = QMarginsF(15, 12, 15, 12); }

void TContratoGeral::setCustomer(const db::Query& row)
{
    customer.clear();
    static const std::pair<const char*, const char*> kColumns[] = {
        {"NOME", "Nome"},         {"FANTASIA", "Nome Fantasia"}, {"CPF", "CPF"},        {"CGC", "CNPJ"},
        {"IDENTIDADE", "Identidade"}, {"INSCRICAOESTADUAL", "Inscrição Estadual"}, {"ENDERECO", "Endereço"},
        {"BAIRRO", "Bairro"},     {"CIDADE", "Cidade"},          {"UF", "UF"},          {"CEP", "CEP"},
        {"FONERESIDENCIAL", "Telefone"},
    };
    for (const auto& [column, caption] : kColumns) {
        const QString value = row.textOf(QLatin1String(column)).trimmed();
        if (!value.isEmpty() || customer.isEmpty())
            customer.append({QString::fromUtf8(caption), value});
    }
    fields.clear();
    if (row.isEmpty())
        return;
    for (int i = 0; i < row.fieldCount(); ++i) {
        const db::Field f = row.field(i);
        const db::FieldKind kind = row.fieldDef(i).kind;
        fields[row.fieldDef(i).name.toLower()] = f.isNull()                      ? QString()
                                                 : kind == db::FieldKind::Float ? shell::FormatNumberText(f.asFloat(), 2)
                                                 : kind == db::FieldKind::Date || kind == db::FieldKind::DateTime
                                                     ? f.asDate().toString(u"dd/MM/yyyy"_s)
                                                     : f.asString().trimmed();
    }
}

QString TContratoGeral::plainText() const { return layOut()->document.toPlainText(); }

std::shared_ptr<TContratoGeral::Layout> TContratoGeral::layOut() const
{
    auto l = std::make_shared<Layout>();
    QTextDocument& doc = l->document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    const QRectF paint = QPageLayout(pageSize, orientation, margins).paintRect(QPageLayout::Millimeter);
    doc.setPageSize(QSizeF(paint.width() / kScale, paint.height() / kScale));
    doc.setDocumentMargin(0);
    QTextCursor cursor(&doc);
    // The picture on top, as wide as the text and at most 25 mm high.
    QImage image;
    if (!picture.isEmpty() && image.loadFromData(picture) && !image.isNull()) {
        doc.addResource(QTextDocument::ImageResource, QUrl(u"logo"_s), image);
        const double width = paint.width() / kScale;
        const double height = std::min(25.0 / kScale, width * image.height() / std::max(1, image.width()));
        QTextImageFormat f;
        f.setName(u"logo"_s);
        f.setWidth(std::min(width, height * image.width() / std::max(1, image.height())));
        f.setHeight(height);
        cursor.insertImage(f);
        cursor.insertBlock();
    }
    if (!fields.empty()) {
        // one heading of three, its captions bold and underlined
        const Heading& heading = header == 2 ? kPatient : header == 3 ? kCompany : kCustomerSheet;
        for (const auto& [caption, column] : heading) {
            const auto it = fields.find(QLatin1String(column));
            cursor.insertHtml(u"<b><u>"_s + QString::fromUtf8(caption).toHtmlEscaped() + u"</u></b> "_s
                              + (it == fields.end() ? QString() : it->second.toHtmlEscaped()));
            cursor.insertBlock();
        }
    } else {
        for (const auto& [caption, value] : customer) {
            cursor.insertText(caption + u": "_s + value);
            cursor.insertBlock();
        }
    }
    cursor.insertBlock();
    if (Qt::mightBeRichText(body))
        cursor.insertHtml(body);
    else
        cursor.insertText(body);
    // the signature line, the customer's name centred under it
    const auto name = fields.find(u"fantasia"_s);
    cursor.insertBlock();
    cursor.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    cursor.insertText(u"________________________________________"_s);
    cursor.insertBlock(centred);
    cursor.insertText(name != fields.end() ? name->second : customer.isEmpty() ? QString() : customer.first().second);
    return l;
}

int TContratoGeral::pageCount() const { return std::max(1, layOut()->document.pageCount()); }

void TContratoGeral::paintPage(int page, QPainter& painter, const QRectF& area)
{
    const std::shared_ptr<Layout> l = layOut();
    const double pageHeight = l->document.pageSize().height();
    painter.save();
    painter.translate(area.left(), area.top());
    painter.scale(kScale, kScale);
    painter.translate(0, -page * pageHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * pageHeight, l->document.pageSize().width(), pageHeight);
    painter.setClipRect(context.clip);
    l->document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace printing
