// --actionlists [editor|text|new|memo|options|area] [rtl]: the action-list windows of the
// settings container on the sample lists of the action-list folder, in English or
// mirrored for Arabic; area shows a container row with an action-list area.
#pragma once

int RunActionListsPage(int argc, char** argv);
