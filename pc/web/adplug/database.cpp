// The song database that every AdPlug player consults: the full library
// keeps it beside its list of players, which the web build leaves out; here
// there is none, as in a native run without a database file.
#include <adplug/adplug.h>

CAdPlugDatabase* CAdPlug::database = nullptr;
