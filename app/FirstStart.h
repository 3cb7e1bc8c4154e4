#pragma once

#include <QString>

// First start: records in the registry the components that ship with the program (the
// spreadsheet component, the document component and the web panel), so that the checks for
// installed components find them, and registers the date-picker control library. Values already
// present are left as they are. Returns, for the user, why the registry could not be written (the
// file named), or an empty text.
QString RegisterShippedComponents();
