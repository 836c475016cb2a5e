#pragma once
// The stock tab's filter: the tab's controls, read into a plain record,
// turned into the SQL conditions the stock reports read and the line of
// text printed under a report's title.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports::internal {

// An item of a check list, as the list holds it.
struct CheckItem {
    QString text;
    bool checked = false;
};

// A filter control: its text and whether the panel left it on the screen.
struct FilterField {
    QString text;
    bool visible = false;
    bool filled() const { return visible && !text.trimmed().isEmpty(); }
};

// What the stock tab shows when "Siga" is pressed.
struct StockFilterInput {
    QString title;            // the selected title
    QString prefix;           // a table alias for the company clauses, or empty
    bool open = false;        // also the customer and product selects ("abrir")

    bool typesVisible = false;         // "Dados a Processar" shown
    QList<CheckItem> types;            // its items
    bool companiesVisible = false;     // the company list shown
    QList<CheckItem> companies;
    int registeredCompanies = 0;       // rows of `empresa`

    bool periodVisible = true;
    QString start;                     // dd/mm/yyyy, or blank
    QString end;

    FilterField fornecedorCompra, cliente, funcionario, codigo, codigoFabrica, produto;
    QString codigoCaption = QStringLiteral("Código do Produto");
    FilterField uf, cidade, bairro, atividade;
    FilterField fornecedorEstoque, extra1, grupo, subGrupo;
    QString extra1Caption;
    QList<CheckItem> estilo;           // the "Especial" options (only when shown)
};

// The conditions of one run.
struct StockFilter {
    QDateTime inicioRelatorio;
    QString textoFiltro;
    QString whereMovimento;      // " where ..." or empty
    QString filtroDetalhe;       // line clauses, never empty
    QString whereEstoque;        // " where ..." (and " order by codigo" when opened)
    QString whereEstoqueSemOrdem;
    QString whereCliente;
    QString listaTiposMovimento; // "('1','6')"
    QString filtroEmpresa;
    QString filtroEmpresaDetalhe; // the lines' companies (Empresa or EmpresaBaixa), part of filtroDetalhe
    QString filtroLucro;         // the document clauses without dates (profit reports)
    QString clienteSql;          // the customer select (when opened)
    QString estoqueSql;          // the product select (when opened)
    // A refused run: its message (the conditions are then empty).
    QString refusal;
};

// The movement kinds of "Dados a Processar": list item, `tipo` code and
// the caption piece, in the order they are examined.
struct MovementType {
    const char* item;
    const char* code;
    const char* caption;
};
const QList<MovementType>& movementTypes();

StockFilter buildStockFilter(const StockFilterInput& in);

// The four inventory titles.
bool isInventoryTitle(const QString& title);

} // namespace reports::internal
