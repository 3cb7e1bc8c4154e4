#pragma once

// Every start of an installed Plandeck: copies the shipped files (template.xls, the empty
// Classes.mdb, help, clips, start page) that the user's program folder lacks into it, making the
// folder on the first start. The user's own files are never overwritten. A self-contained program
// folder (the build tree) is left as the build made it. When the folder cannot be made or a file
// cannot be copied, the user is told which and why; returns false then.
bool PrepareProgramFolder();

// First start: records in the registry the components that ship with the program (the
// spreadsheet component, the document component and the web panel), so that the checks for
// installed components find them, and registers the date-picker control library. Values already
// present are left as they are.
void RegisterShippedComponents();
