// The tests' own SMTP server, built into the first-day walks too.
#include "smtppeer.cpp"
