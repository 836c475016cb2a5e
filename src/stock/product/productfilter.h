#pragma once
// The condition of the product register's filter panel: the fields as the
// user filled them in, the "where" text of the product list and its
// readable description. Every typed text reaches the statement quoted, and
// a "like" pattern with its wildcards escaped.
#include <QString>
#include <QStringList>
#include <optional>

namespace stock::internal {

struct ProductFilterFields {
    // "Começando com", "Em Qualquer Parte", "Exatamente Igual", "Diferente";
    // none chosen reads "Começando com".
    QString method;
    QString codigo, descricao, codigoFabrica;
    QString fornecedor;         // the supplier edit
    QStringList fornecedores;   // the supplier list (wins over the edit)
    QString tipoProduto;
    // The video-rental fields.
    QString tituloOriginal, categoria, anoProducao, midia, legenda, localCinelar;
    QString localizacao;
    QString extra[3];
    QString extraCaption[3];
    QString pesavel;            // "", "N" or "S"
    QString ativo = QStringLiteral("S");  // "S", "N" or "Ambos"
    std::optional<double> compraMenor, compraMaior, vendaMenor, vendaMaior;
    bool promocao = false;
    // The balance choice: "Todos os Tipos", "Abaixo do Mínimo", "Saldo Zerado",
    // "Saldo Negativo", "Saldo Positivo", "Saldo = Mínimo", "Diferente de Zero".
    QString saldo = QStringLiteral("Todos os Tipos");
    // The company check list, when shown: every company and the checked ones.
    bool companiesShown = false;
    QStringList companies, checkedCompanies;
    QString grupo, subgrupo;
    // Typed dates (dd/mm/yyyy).
    QString atualizadoInicio, atualizadoFim, compraInicio, compraFim;
};

struct ProductFilterCondition {
    QString where;   // empty, or " where " and the conditions
    QString legend;  // LegendaFiltro
};

ProductFilterCondition buildProductFilter(const ProductFilterFields& f);

} // namespace stock::internal
