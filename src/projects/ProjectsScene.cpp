/*
 * Keeps the project list in step between memory, file and screen, and runs the overlay, name panel
 * and notices around it. A change edits Projects first and then calls UpdatesProjectsFile, which
 * writes, reads back and rebuilds the tiles, so positions and references taken before it may be
 * stale. Adding an item takes two steps: ShowProjectSelectionScreen copies the item's values, and
 * a tap on a tile brings its position to AddDocumentToProject. The name panel serves both creating
 * and renaming, told apart by m_projectToRename, and may stand in for the overlay until it closes.
 */
#include "ProjectsScene.h"

#include "DataFolder.h"
#include "DialogPanel.h"
#include "Feedback.h"
#include "Log.h"
#include "ProjectListItem.h"
#include "ProjectsFile.h"
#include "TextLookup.h"

namespace tvx {

ProjectsScene::ProjectsScene(QObject *parent) : LocalizedScene(parent) {}

void ProjectsScene::bindOptionalFields()
{
    if (!ProjectSelectionPanel.isBound() && scope())
        ProjectSelectionPanel.bind(findNamed(scope(), ProjectSelectionPanel.objectName()));
}

DialogPanel *ProjectsScene::dialogPanel() const
{
    return scope() ? componentOf<DialogPanel>(findNamed(scope(), QStringLiteral("pnDialog"))) : nullptr;
}

void ProjectsScene::ShowNotice(const QString &key, const QString &fallback)
{
    const QString text = textOr(key, fallback);
    if (DialogPanel *panel = dialogPanel())
        panel->ShowMessage(text);
    else
        Log::write(QStringLiteral("No dialog panel for the notice: ") + text);
}

void ProjectsScene::ShowSaveFailure(Download::Outcome outcome, const QString &key, const QString &fallback)
{
    if (outcome == Download::Outcome::DiskFull)
        ShowNotice(QStringLiteral("lblSaveDiskFull"),
                   QStringLiteral("Not saved: there is no space left on this device. Free some space and try again."));
    else if (outcome == Download::Outcome::FileError)
        ShowNotice(QStringLiteral("lblSaveNotWritable"),
                   QStringLiteral("Not saved: the app could not write to its folder on this device."));
    else
        ShowNotice(key, fallback);
}

void ProjectsScene::LoadProjects()
{
    bindOptionalFields();
    if (const auto folder = DataFolder::path({QStringLiteral("Projects")}))
        DataFolder::ensureFolder(*folder);
    bool keptAsideNow = false;
    Projects = ProjectsFile::read(nullptr, &keptAsideNow);
    CreateList(Projects);
    CreateProjectPanel.setActive(false);
    ProjectSelectionPanel.setActive(false);
    if (keptAsideNow)
        ShowNotice(QStringLiteral("lblProjectsFileUnreadable"),
                   QStringLiteral("Your projects could not be read. A copy of them was kept; you can start new projects."));
}

void ProjectsScene::CreateList(const QList<Project> &aProjects)
{
    ProjectsDataContainer.clear();
    const bool numbered = NumbersListItems();
    for (int i = 0; i < aProjects.size(); ++i) {
        if (auto *item = ProjectListItemTemplate.place<ProjectListItem>(ProjectsDataContainer)) {
            item->ProjectIndex = i;
            // SetData turns off deletion for number 0, so an unnumbered list passes 0 for each
            // tile; ProjectIndex above still holds the true position.
            item->SetData(aProjects.at(i), numbered ? i : 0, this);
            // An empty m_chosenProject equals no position, so no tile is marked.
            item->setChosen(m_chosenProject == i);
        }
    }
    ApplyLocalization();
}

QString ProjectsScene::NameRefusal(const QList<Project> &projects, const QString &name, std::optional<int> except)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QStringLiteral("lblProjectNameNeeded");
    // An empty `except` differs from every position, so a new name is checked against the whole
    // list. With "Roof" at 0, " roof " is taken for a new project but allowed when renaming
    // project 0.
    for (int i = 0; i < projects.size(); ++i)
        if (i != except && projects.at(i).Name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return QStringLiteral("lblProjectNameTaken");
    return QString();
}

void ProjectsScene::CreateProject()
{
    const QString name = ifProjectName.text().trimmed();
    // Copied because closeNamePanel clears m_projectToRename, and the position is needed again
    // after the write.
    const std::optional<int> renamed = m_projectToRename;
    if (renamed && (*renamed < 0 || *renamed >= Projects.size())) {
        closeNamePanel(); // the list changed under the panel
        return;
    }
    const QString refusal = NameRefusal(Projects, name, renamed);
    // A refusal leaves the panel open with the typed text, and Projects is untouched.
    if (!refusal.isEmpty()) {
        txtProjectNameError.setText(refusal == QLatin1String("lblProjectNameNeeded")
                                        ? textOr(refusal, QStringLiteral("Please enter a name for the project."))
                                        : textOr(refusal, QStringLiteral("A project with this name already exists.")));
        return;
    }
    if (renamed) {
        Projects[*renamed].Name = name;
    } else {
        Project project;
        project.Name = name;
        Projects.append(project);
        // Set before the write, since the rebuild there marks the tile: with two projects already
        // listed, the new one is at 2.
        if (m_overlayUnderNamePanel)
            m_chosenProject = Projects.size() - 1;
    }
    closeNamePanel();
    // Subclasses hear of a rename only after a successful write, when Projects has been read back.
    if (UpdatesProjectsFile() && renamed)
        ProjectRenamed(*renamed);
}

void ProjectsScene::openNamePanel(const QString &name)
{
    ifProjectName.setText(name);
    txtProjectNameError.setText(QString());
    // Callers set or clear m_projectToRename first, because this signal makes bindings read
    // `renaming` again.
    emit namePanelChanged();
    CreateProjectPanel.setActive(true);
    ApplyLocalization();
}

void ProjectsScene::closeNamePanel()
{
    ifProjectName.setText(QString());
    txtProjectNameError.setText(QString());
    CreateProjectPanel.setActive(false);
    m_projectToRename.reset();
    emit namePanelChanged();
    // The flag is used up here, so the overlay comes back once and a later close of a panel opened
    // elsewhere does not raise it.
    if (std::exchange(m_overlayUnderNamePanel, false)) {
        ProjectSelectionPanel.setActive(true);
        ApplyLocalization();
    }
}

void ProjectsScene::ShowRenameProjectpanel(int aProjectIndex)
{
    if (aProjectIndex < 0 || aProjectIndex >= Projects.size())
        return;
    m_projectToRename = aProjectIndex;
    openNamePanel(Projects.at(aProjectIndex).Name);
}

QString ProjectsScene::DocumentItemName(const PendingDocument &document)
{
    return document.ProductID + QLatin1Char(' ') + document.DocumentTitle;
}

QString ProjectsScene::CaseStudyItemName(const QString &volumeWord, const PAVO &caseStudy)
{
    // With "Volume", "3", "12" and "Fire" this gives "Volume - 3, No - 12, Fire".
    return volumeWord + QStringLiteral(" - ") + caseStudy.volumenum + QStringLiteral(", No - ") + caseStudy.pavonum
           + QStringLiteral(", ") + caseStudy.title;
}

void ProjectsScene::AddDocumentToProject(int aProjectIndex)
{
    std::optional<ProjectItem> item;
    QString projectName;
    // At most one of the two is set, as each ShowProjectSelectionScreen clears the other. The last
    // value is the item's type: 0 goes to the project view's documents, 1 to its case studies.
    if (DocumentToSave)
        item = ProjectItem{DocumentItemName(*DocumentToSave), QString(), DocumentToSave->SavePath, 0};
    else if (PAVOToSave)
        item = ProjectItem{CaseStudyItemName(textOr(QStringLiteral("lblVolume"), QStringLiteral("Volume")), PAVOToSave->m_Data),
                           QString(), PAVOToSave->SavePath, 1};
    if (item) {
        if (aProjectIndex >= 0 && aProjectIndex < Projects.size()) {
            Projects[aProjectIndex].Items.append(*item);
            // Copied before the re-read replaces the list; it stays empty when nothing was added,
            // which holds back the feedback below.
            projectName = Projects.at(aProjectIndex).Name;
        } else
            Log::write(QStringLiteral("No project at position ") + QString::number(aProjectIndex));
    }
    // The request ends here whatever the write brings, so another tap cannot add the same item
    // twice. The mark goes too, before the tiles are rebuilt.
    DocumentToSave.reset();
    PAVOToSave.reset();
    m_chosenProject.reset();
    ProjectSelectionPanel.setActive(false);
    // A failed write has told the user already.
    if (UpdatesProjectsFile() && !projectName.isEmpty())
        Feedback::AddedTo(projectName);
}

bool ProjectsScene::UpdatesProjectsFile()
{
    const bool written = ProjectsFile::write(Projects);
    // The list is always what the file holds: after a failed write the
    // change that could not be saved is not shown as if it were.
    bool keptAsideNow = false;
    Projects = ProjectsFile::read(nullptr, &keptAsideNow);
    CreateList(Projects);
    if (!written) {
        Log::write(QStringLiteral("Projects file not written; it is kept as it was"));
        ShowNotice(QStringLiteral("lblProjectsSaveFailed"),
                   QStringLiteral("Your projects could not be saved. Nothing was changed."));
    } else if (keptAsideNow) {
        ShowNotice(QStringLiteral("lblProjectsFileUnreadable"),
                   QStringLiteral("Your projects could not be read. A copy of them was kept; you can start new projects."));
    }
    // The result speaks of the write alone: it can be true even when the re-read led to the notice
    // about unreadable projects.
    return written;
}

void ProjectsScene::ShowProjectSelectionScreen(const DocumentItemSource *aDocumentLink)
{
    if (!aDocumentLink)
        return;
    bindOptionalFields();
    DocumentToSave = PendingDocument{aDocumentLink->projectProductID(), aDocumentLink->projectDocumentTitle(),
                                     aDocumentLink->projectSavePath()};
    PAVOToSave.reset();
    showOverlay();
    ApplyLocalization(); // the overlay's labels were hidden at the last relabelling
}

void ProjectsScene::ShowProjectSelectionScreen(const CaseStudyItemSource *aPavoLink)
{
    if (!aPavoLink)
        return;
    bindOptionalFields();
    PAVOToSave = PendingCaseStudy{aPavoLink->projectSavePath(), aPavoLink->projectCaseStudy()};
    DocumentToSave.reset();
    showOverlay();
    ApplyLocalization();
}

void ProjectsScene::showOverlay()
{
    // A rebuild is needed only to take the mark off; otherwise the tiles already standing are
    // shown as they are.
    if (m_chosenProject) {
        m_chosenProject.reset(); // a new request starts unmarked
        CreateList(Projects);
    }
    ProjectSelectionPanel.setActive(true);
}

void ProjectsScene::CloseProjectSelectionScreen()
{
    ProjectSelectionPanel.setActive(false);
    m_chosenProject.reset();
}

void ProjectsScene::ShowCreateProjectpanel()
{
    // A position left from a rename would make CreateProject rename that project instead of adding
    // one.
    m_projectToRename.reset();
    // One panel at a time: the name panel takes the overlay's place.
    if (ProjectSelectionPanel.isActive()) {
        ProjectSelectionPanel.setActive(false);
        // closeNamePanel reads this to bring the overlay back, and CreateProject to mark the new
        // project in it.
        m_overlayUnderNamePanel = true;
    }
    openNamePanel(QString());
}

void ProjectsScene::HideCreateProjectpanel() { closeNamePanel(); }

void ProjectsScene::ShowLoadingScreen()
{
    LoadingScreen.setActive(true);
    ApplyLocalization();
}

void ProjectsScene::HideLoadingScreen() { LoadingScreen.setActive(false); }

} // namespace tvx
