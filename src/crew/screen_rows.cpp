/*
 * Writes a whole screen row, and on top of that a warning that stays up until a key is pressed;
 * the padding wipes what the row showed before.
 */
#include "crew/screen_rows.h"

#include "platform/text.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/getkey.h"
#include "toolkit/video.h"

namespace tavo::crew {

void writeRow(Context& ctx, int row, int entry, const std::string& text) {
  WRITEAT(ctx, row, 1, colourEntry(ctx, entry), padTo(text, kScreenCols));
}

void warnAndWait(Context& ctx, int row, const std::string& text) {
  writeRow(ctx, row, kWarningEntry, text);
  errorBeep(ctx);
  waitKey(ctx);
  writeRow(ctx, row, kLabelEntry, "");
}

}  // namespace tavo::crew
