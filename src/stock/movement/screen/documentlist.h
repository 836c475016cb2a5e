#pragma once
// The select of the document list and the conditions of its filter panel.
#include <QDate>
#include <QString>
#include <QStringList>

namespace stock::internal {

// What limits every select of the list.
struct ListScope {
    QString table;          // venda, os, movihst, oshst
    QString kindCode;       // venda.tipo of the kind shown
    bool allDates = false;  // the retroactive right: no date limit
    QDate workingDate;      // the first date shown without it
    bool otherOperators = false;  // documents of other users shown
    QString nickname;       // the user's, for the operator limit
};

// The list's select: the kind, the date limit and the operator limit always
// apply, then the filter's join and conditions; ordered by a column of the
// header table; the first 50 rows when `fifty`.
QString listSql(const ListScope& scope, const QString& join, const QString& where, const QString& orderField,
                const QString& direction, bool fifty);

// The texts of the filter panel, as typed.
struct FilterFields {
    QString documento, recno, notaFiscal, cliFor, funcionario, empresa, placa, cupomFiscal, observacao, operador;
    QDate inicio, fim;  // invalid when empty
    bool placaShown = false;
    QString atividadePotencial, codigoProduto, codigoFabrica, serialCompra;
};

struct FilterConditions {
    QString where;  // joined by " and "
    QString join;   // a join the conditions need (the prospect's activity)
    bool empty() const { return where.isEmpty() && join.isEmpty(); }
};

// Builds the conditions on the header table `table` and its item table
// `itemTable`. Every value is quoted; a value matched from its start (or,
// for the free text, anywhere) has its wildcards escaped. The product code,
// factory code and serial find the documents whose lines (or serials)
// hold them, inside the kind and limits of the list.
FilterConditions filterConditions(const FilterFields& f, const QString& table, const QString& itemTable);

}  // namespace stock::internal
