#pragma once
// The counter's dispatch mode: a paid sale taken from the till's list gets a
// dispatch document ("EX", Tipo "E") linked both ways through Placa, its
// items become dispatch lines of the sale grid, and each product handed
// over is checked against the quantity due.
#include "pos/api/countercontext.h"
#include <QJsonValue>
#include <QString>
#include <memory>

namespace pos::internal {

// The name the dispatch is installed under.
inline constexpr char kDispatchFeature[] = "dispatch";

// What the dispatch under way works on, for the run.
struct DispatchState {
    QString empresa;
    QString NumeroVendaExpedicao;   // the sale last taken
    QString numeroExpedicao;        // the dispatch number in use
};
DispatchState& dispatchState();

// Builds the company choice of the dispatch (on the counter's entry column)
// and wires "F9 Capturar Caixa", "F10 Check Produto" and "F5 Imprimir".
std::unique_ptr<CounterFeature> installDispatch(CounterContext& counter);
// The company the dispatch works for, as chosen.
QString dispatchCompany(const CounterContext& counter);
void CapturarCaixaClick(CounterContext& counter);
// The entry line's keys in the dispatch mode (`key` as in DEntradaKeyPress).
void ExpedicaoKeyPress(CounterContext& counter, int& key);
void CheckClick(CounterContext& counter);
// Loads the sale's lines and makes (or reopens) its dispatch document; a new
// one is written only while the sale's Placa still holds `placaRead`.
void EnviarExpedicao(CounterContext& counter, const QString& empresa, const QString& numeroVenda,
                     const QString& numeroExpedicao, const QJsonValue& placaRead);

} // namespace pos::internal
