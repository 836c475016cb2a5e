#pragma once
// The fiscal printers: what other areas may call, by use. A file that needs
// one part includes its header from fiscal/api/; this one includes them all.
#include "fiscal/api/panel.h"
#include "fiscal/api/pole.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
