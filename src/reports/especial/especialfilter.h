#pragma once
// The Especial tab's filter on the documents (`venda`): the movement kinds
// ticked, the companies (the ticked "Empresa Gerencial" on the Sintegra
// page, else the chosen company) and the period, as the text " where ..."
// or empty.
#include <QList>
#include <QString>
#include <QStringList>

namespace reports::internal {

struct EspecialFilterInput {
    // The six kinds in the order they enter the filter: Venda, Saída
    // Interna, Pedido Cliente, Entrada Interna, Devolução Fornecedor, Compra.
    bool venda = false, saidaInterna = false, pedido = false, entradaInterna = false, devolucaoFornecedor = false,
         compra = false;
    // The Sintegra page is the active one and shows its company list.
    bool sintegraCompanies = false;
    QStringList checkedCompanies;
    bool companyVisible = false;
    QString company;
    bool periodVisible = false;
    QString start, end;   // "dd/mm/yyyy" or the blank mask "  /  /    "
};

// A typed date counts unless it begins with a blank or holds no digit (the
// empty mask, "  /  /    " or "//").
bool especialDateGiven(const QString& text);

QString buildEspecialFilter(const EspecialFilterInput& in);

} // namespace reports::internal
