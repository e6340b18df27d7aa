/*
 * Fills one card's labels from a DistributorCard and opens its call or mail address through
 * Feedback when there is one.
 */
#include "DistributorInfoManager.h"

#include "Feedback.h"

namespace tvx {

DistributorInfoManager::DistributorInfoManager(QObject *parent) : Controller(parent) {}

void DistributorInfoManager::SetData(const DistributorCard &card)
{
    txtName.setText(card.name);
    txtAddress.setText(card.address);
    txtExtAddress.setText(card.extAddress);
    txtPhone.setText(card.phones);
    txtEmail.setText(card.email);
    txtFax.setText(card.fax);
    m_call = card.callAddress;
    m_mail = card.mailAddress;
    // Comes after both addresses are set, because canCall and canMail are read again on this
    // signal.
    emit contactChanged();
}

void DistributorInfoManager::CallClick()
{
    if (canCall())
        Feedback::Open(m_call);
}

void DistributorInfoManager::EmailClick()
{
    if (canMail())
        Feedback::Open(m_mail);
}

} // namespace tvx
