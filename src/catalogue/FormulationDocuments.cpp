/*
 * Hands the parent to Controller; the handles need no further setup here.
 */
#include "FormulationDocuments.h"

namespace tvx {

FormulationDocuments::FormulationDocuments(QObject *parent) : Controller(parent) {}

} // namespace tvx
