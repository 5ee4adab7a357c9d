#pragma once

#include <QString>

// The program's help: HTML pages in the "help" folder of the shared folder, one per topic
// (100 the program, 200 filters, 300 holidays, 400 options).
namespace HelpPages {

QString folder();
// The page of a topic; an unknown topic gives the program's page. Empty when the page is not
// there.
QString pagePath(int topic);

} // namespace HelpPages
