#pragma once

#include <QFont>

// The narrow sans font the program's captions use ("Arial Narrow"). Where that family is not
// installed the closest condensed sans of the system stands in.
QFont NarrowFont(qreal pointSize);
