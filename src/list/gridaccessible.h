#pragma once

#include <QModelIndex>

class GridView;

// The list grid as a screen reader reads it: a table of the columns the user
// sees, in the order shown, without the internal record column or hidden
// ones; a caption cell per column, then the rows. The last row, the total,
// is described as "Total row". The table's name is the view's accessible name.
namespace GridAccessible {

// Makes every GridView read so; once, before the first is shown.
void install();

// The accessible child that stands for `index` (-1 when its column is not
// shown), for the events that tell a reader of the current cell and the
// selection.
int childIndex(const GridView *view, const QModelIndex &index);

} // namespace GridAccessible
