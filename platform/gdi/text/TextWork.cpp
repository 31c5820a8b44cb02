/*
 * Gives each thread its own text-work counts, starting at zero.
 */
#include "platform/gdi/text/TextWork.h"

// Constant initialization spares accesses a first-use check.
constinit thread_local TTextWork GTextWork;
