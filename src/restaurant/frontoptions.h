/*
 * Names the settings as compile-time constants, so code asks for a setting by identifier and not
 * by a loose string. The type of each constant says where the setting belongs: a network option, a
 * local option or a workstation column. The quoted name is plain text to the compiler, so a slip
 * in it still builds.
 */
#pragma once
// The settings the front screen reads, by their typed names.
#include "shell/cfg.h"

namespace restaurant::internal::opt {
inline constexpr shell::cfg::NetworkOption RuzavirFocarMesa{u"RuzavirFocarMesa"};
inline constexpr shell::cfg::NetworkOption desativarservicoopcional{u"desativarservicoopcional"};
inline constexpr shell::cfg::NetworkOption garcomgeral{u"garcomgeral"};
inline constexpr shell::cfg::NetworkOption garcomporproduto{u"garcomporproduto"};
inline constexpr shell::cfg::NetworkOption FecharMesaSemPreConta{u"FecharMesaSemPreConta"};
inline constexpr shell::cfg::NetworkOption garcompadraomesa{u"garcompadraomesa"};
inline constexpr shell::cfg::LocalOption PrecontaDesconto{u"PrecontaDesconto"};
inline constexpr shell::cfg::LocalOption dadoscheque{u"dadoscheque"};
// The template argument fixes the value type of a workstation column.
inline constexpr shell::cfg::WorkstationColumn<shell::cfg::Type::Text> ruzavirmesafixa{u"ruzavirmesafixa", u""};
inline constexpr shell::cfg::WorkstationColumn<shell::cfg::Type::Text> RuzavirSetor{u"RuzavirSetor", u""};
inline constexpr shell::cfg::WorkstationColumn<shell::cfg::Type::Integer> RefreshMesa{u"RefreshMesa", u""};
inline constexpr shell::cfg::WorkstationColumn<shell::cfg::Type::Text> mesapadrao{u"mesapadrao", u""};
} // namespace restaurant::internal::opt
