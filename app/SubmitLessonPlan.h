#pragma once

class frmMain;

// The Submit Lesson Plan command. Reads submission.ini of the program folder; when it is missing
// or incomplete, says what is missing and connects nowhere. Otherwise uploads the configured file
// (or the open week's document) to the configured server folder on a worker thread, with
// cmdSubmit disabled meanwhile. A failure is shown with its error number, source and description;
// a success shows nothing.
void SubmitLessonPlan(frmMain& window);
