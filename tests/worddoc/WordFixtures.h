#pragma once

// Week grids and program folders for the week-document tests.

#include "TestEnvironment.h"
#include "WeekFixtures.h"

#include <QString>

// A lesson with characters beyond ASCII and the ones Rich Text escapes.
extern const QString kUnusualLesson;

// A week grid of `classes` classes: headers "Class k" / time, lessons "Lesson d.k" + marker, with
// a few special cells: (1,1) two lines, (2,3) empty, (3,2) kUnusualLesson.
TableGrid Week(int classes, const QString& marker = QString());

// Registers the document component, as the main window's first start does.
void RegisterWord();

// A program folder with the settings database, the document component registered and, unless told
// otherwise, the teacher record Ann Smith / Hill School / Grade 3.
void PrepareWordFolder(TestEnvironment& env, bool withTeacher = true);
