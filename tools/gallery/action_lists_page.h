// --actionlists [editor|text|new|memo|options] [rtl]: the action-list windows of the
// settings container on the sample lists of the action-list folder, in English or
// mirrored for Arabic.
#pragma once

int RunActionListsPage(int argc, char** argv);
