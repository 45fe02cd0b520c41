#pragma once

#include "platform/ui/viewcontroller.h"

#include <QPointer>

#include "platform/ui/controls/imageview.h"

// The latest snapshot of one road camera, 200 × 200 in the middle of the screen, titled with
// the camera's place; "取消" closes it.
class PlayerViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlayerViewController(QObject *parent = nullptr);

    QString tit() const { return m_tit; }
    void setTit(const QString &tit) { m_tit = tit; }
    QString eyeID() const { return m_eyeID; }
    void setEyeID(const QString &eyeID) { m_eyeID = eyeID; }
    ImageView *imageView() const { return m_imageView; }

    void headerRefresh();
    void cancelBtn();

    // Only http and https addresses are loaded.
    static bool isPictureAddress(const QUrl &url);

protected:
    void viewDidLoad() override;

private:
    QString m_tit;
    QString m_eyeID;
    QPointer<ImageView> m_imageView;
};
