#pragma once

// Splitter panels turned to the other axis after they were shown: a splitter panel turned
// vertical, one turned vertical and back, a collapsible splitter panel turned vertical, and
// one with a folded side asked to turn horizontal (it stays stacked while the side is
// folded). Mode "rtl" mirrors them in Arabic, "de" shows German captions.
int RunSplittersPage(const char* mode);
