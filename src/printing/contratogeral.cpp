#include "platform/db/query.h"
#include "printing/api/registerforms.h"
#include "printing/reportheader.h"
#include "printing/printing_api.h"
#include <QTextBlock>
#include <QTextDocumentFragment>
#include "shell/routines/conversions.h"
#include <QImage>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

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

TContratoGeral::TContratoGeral() { margins = QMarginsF(5, 5, 5, 1); }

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

QString TContratoGeral::plainText() const { return PrContrato01()->text(); }

std::shared_ptr<report::BandedReport> TContratoGeral::PrContrato01() const
{
    // The sheet's bands one under the other, a page ending between two of
    // them: the picture, the heading, each paragraph of the contract's text
    // and the signature. Places in pixels of a 96-dot inch.
    auto r = internal::sheetOf(*this);
    const double width = (r->pageWidth() - margins.left() - margins.right()) / report::kPixel;
    r->beginLines();
    const auto add = [&r](report::BandField field) {
        report::Band band;
        band.scale = report::kPixel;
        band.height = field.height + 4;
        band.fields = {std::move(field)};
        r->addLine(band);
    };
    // The picture on top, as wide as the text and at most 25 mm high.
    QImage image;
    if (!picture.isEmpty() && image.loadFromData(picture) && !image.isNull()) {
        const double height = std::min(25.0 / report::kPixel, width * image.height() / std::max(1, image.width()));
        add(pictureField(u"Imagem"_s, image, 0, 0, height * image.width() / std::max(1, image.height()), height));
    }
    // One heading of three, its captions bold and underlined.
    QStringList heading;
    if (!fields.empty()) {
        const Heading& h = header == 2 ? kPatient : header == 3 ? kCompany : kCustomerSheet;
        for (const auto& [caption, column] : h) {
            const auto it = fields.find(QLatin1String(column));
            heading << u"<b><u>"_s + QString::fromUtf8(caption).toHtmlEscaped() + u"</u></b> "_s
                           + (it == fields.end() ? QString() : it->second.toHtmlEscaped());
        }
    } else {
        for (const auto& [caption, value] : customer)
            heading << (caption + u": "_s + value).toHtmlEscaped();
    }
    add(richTextField(u"Cab"_s + QString::number(header), u"<p>"_s + heading.join(u"<br>"_s) + u"</p>"_s, 0, 0, width, 0));
    // The contract's text, paragraph by paragraph with its formatting.
    QTextDocument document;
    if (Qt::mightBeRichText(body))
        document.setHtml(body);
    else
        document.setPlainText(body);
    int n = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        const QString html = block.text().isEmpty() ? u"<p>&nbsp;</p>"_s : cursor.selection().toHtml();
        add(richTextField(u"Corpo1_"_s + QString::number(++n), html, 0, 0, width, 0));
    }
    // The signature line, the customer's name centred under it.
    const auto name = fields.find(u"fantasia"_s);
    const QString signer = name != fields.end() ? name->second : customer.isEmpty() ? QString() : customer.first().second;
    add(richTextField(u"RlRodape"_s, u"<p>&nbsp;</p><p align=\"center\">________________________________________<br>"_s
                                          + signer.toHtmlEscaped() + u"</p>"_s,
                      0, 0, width, 0));
    r->endLines();
    return r;
}

} // namespace printing
