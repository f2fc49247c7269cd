// table_actions_run ACTION INPUT OUTPUT: INPUT converted by a job with one table or tree
// action switched on, written to OUTPUT. The actions match the scripts of
// bench/compare/table_actions.sh. Exit code: the conversion result.
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "conversion/morvel.h"

namespace {

using orv::TMorvelObj;

const std::map<std::string, std::function<void(TMorvelObj&)>>& Actions() {
  static const std::map<std::string, std::function<void(TMorvelObj&)>> actions = {
      {"replace",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.ReplaceInFields;
         s.Action = true;
         s.Replace.SearchFor = "a";
         s.Replace.ReplaceWith = "xy";
         s.Scope = orv::EveryCell();
       }},
      {"calc",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.Calculations;
         s.Action = true;
         s.Operator = 3;
         s.Value = 2;
         s.Scope = {"3", false, "", true};
       }},
      {"numformat",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.NumberFormat;
         s.Action = true;
         s.Format = "0.00";
         s.Scope = {"4", false, "", true};
       }},
      {"delete", [](TMorvelObj& j) { j.CSVActions.DeleteColumns = {true, "2,4"}; }},
      {"copy", [](TMorvelObj& j) { j.CSVActions.CopyColumns = {true, "1", "1"}; }},
      {"reorder", [](TMorvelObj& j) { j.CSVActions.ChangeColumnOrder = {true, "10,9,8,7,6,5,4,3,2,1", true}; }},
      {"sort",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.Sort;
         s.Action = true;
         s.Column = 2;
         s.Direction = orv::soAscending;
         s.IgnoreWhitespace = false;
       }},
      {"html", [](TMorvelObj& j) { j.FormatCSV.ActionToHTML = true; }},
      {"sql", [](TMorvelObj& j) { j.FormatCSV.ActionToSQL = true; }},
      {"xml-replace",
       [](TMorvelObj& j) {
         auto& s = j.XMLActions.ReplaceInInnerText;
         s.Action = true;
         s.Replace.SearchFor = "a";
         s.Replace.ReplaceWith = "xy";
       }},
      {"xml-trim",
       [](TMorvelObj& j) {
         auto& t = j.XMLActions.Trim;
         t.Action = true;
         t.InnerTextWhiteSpaceLeft.On = t.InnerTextWhiteSpaceRight.On = true;
         t.InnerTextWhiteSpaceLeft.All = t.InnerTextWhiteSpaceRight.All = true;
       }},
      {"xml-delete", [](TMorvelObj& j) { j.XMLActions.DeleteElements = {true, "span", false, false}; }},
  };
  return actions;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || Actions().count(argv[1]) == 0) {
    std::fputs("usage: table_actions_run ACTION INPUT OUTPUT\nactions:", stderr);
    for (const auto& [name, set] : Actions()) std::fprintf(stderr, " %s", name.c_str());
    std::fputs("\n", stderr);
    return 2;
  }
  TMorvelObj job;
  Actions().at(argv[1])(job);
  if (!job.LoadFile(argv[2])) return 9;
  return static_cast<int>(job.SaveFile(argv[3]));
}
