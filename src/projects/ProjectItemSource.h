#pragma once

// What the project store reads from a just-saved item when it is added to a
// project. The document link and the case-study result item implement these
// and hand themselves to ProjectsScene::ShowProjectSelectionScreen once their
// PDF is in the data folder. The store copies the values at that moment.

#include "Records.h"

#include <QString>

namespace tvx {

class ProjectItemSource
{
public:
    virtual ~ProjectItemSource() = default;
    // Absolute path of the saved PDF in the data folder.
    virtual QString projectSavePath() const = 0;
};

// A saved product document: named "<ProductID> <DocumentTitle>" in the project.
class DocumentItemSource : public ProjectItemSource
{
public:
    virtual QString projectProductID() const = 0;
    virtual QString projectDocumentTitle() const = 0;
};

// A saved case study: named from its record's volumenum, pavonum and title.
class CaseStudyItemSource : public ProjectItemSource
{
public:
    virtual PAVO projectCaseStudy() const = 0;
};

} // namespace tvx
