#pragma once

#include "platform/kits/map/mapsearch.h"
#include "platform/kits/map/mapviewdelegate.h"
#include "platform/ui/viewcontroller.h"

#include <QPointer>
#include <QStringList>

class AudioPlayer;
class FilledKvBtn;
class ImageCropViewController;
class KvBtn;
class MapView;
class PickerView;
class QLabel;
class ScrollView;
class TextField;
struct ServiceResult;

// "搭(乘)车自主备案": a passenger registers the ride in somebody else's car: who, from where
// to where, the car and its photo. "开始备案" starts the ride, whose route then goes to the
// department every 30 seconds until "结束备案", which stops it at the tap. The ride itself
// lives in RideService, so it goes on when the form closes; each opening shows the kept ride
// again, and one whose end was not confirmed offers to send the end again.
class ChengcheViewController final :
    public ViewController,
    public MapViewDelegate,
    public MapSearchDelegate
{
    Q_OBJECT
public:
    explicit ChengcheViewController(QObject *parent = nullptr);
    ~ChengcheViewController() override;

    TextField *nameTextField() const { return m_name; }
    TextField *SFZHTextField() const { return m_idCard; }
    TextField *CFDTextField() const { return m_departure; }
    TextField *MDDTextField() const { return m_destination; }
    TextField *YATextField() const { return m_prefix; }
    TextField *textFieldCPHM() const { return m_plateNumber; }
    TextField *textFieldCarColor() const { return m_color; }
    TextField *textFieldCarPP() const { return m_brand; }
    TextField *textFieldCarXH() const { return m_model; }
    TextField *textFieldRemark() const { return m_remark; }
    QLabel *imageCar() const { return m_imageCar; }
    FilledKvBtn *btn00() const { return m_btn00; }
    FilledKvBtn *voiceButton() const { return m_voice; }
    KvBtn *photoLibraryButton() const { return m_libraryButton; }
    KvBtn *cameraButton() const { return m_cameraButton; }
    KvBtn *locationButton() const { return m_locationButton; }
    PickerView *pickerView() const { return m_picker; }
    MapView *mapView() const { return m_mapView; }
    ScrollView *scrollView() const { return m_scroll; }
    QStringList DY() const { return m_DY; }
    QString recordGuid() const { return m_recordGuid; }
    // Whether the photo shown is the ride's own (not the placeholder).
    bool showsCarPhoto() const { return m_showsPhoto; }

    void submitInformation();
    void stopRecord();
    void selectDY();
    void openCameraOrPhotoLibrary(int tag);
    void startFollowing();
    void playMusic();
    void searchReGeocodeWithCoordinate(const MapCoordinate &coordinate);

    // The map and its search.
    void mapViewDidUpdateUserLocation(MapView *mapView,
                                      const MapUserLocation &location,
                                      bool updatingLocation) override;
    void mapViewDidFailToLocateUser(MapView *mapView, const QString &error) override;
    void onReGeocodeSearchDone(MapSearch *search,
                               const ReGeocodeSearchRequest &request,
                               const ReGeocodeSearchResponse &response) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The form, top to bottom: each part returns the bottom of what it built.
    void initView();
    int buildPassengerSection(QWidget *content, int top);
    int buildCarPhotoSection(QWidget *content, int top);
    int buildPlateRow(QWidget *content, int y);
    int buildCarDetails(QWidget *content, int y);
    int buildRemarkSection(QWidget *content, int top);
    void buildMapSection(QWidget *content, int top);
    // The start/stop and voice buttons under the scroll view.
    void buildBottomBar();
    // A logged-in user's own name and ID number.
    void prefillPassenger();
    void layoutBottomBar();
    void searchCarType();
    void readPlist();
    void refreshButton();
    void startRecord();
    void started(const ServiceResult &result);
    void stopped(const ServiceResult &result);
    void showCropper(const QImage &image);
    void cropped(ImageCropViewController *cropper, const QImage &image);
    void showCarPhoto(const QImage &image);

    ScrollView *m_scroll = nullptr;
    TextField *m_name = nullptr;
    TextField *m_idCard = nullptr;
    TextField *m_departure = nullptr;
    TextField *m_destination = nullptr;
    TextField *m_prefix = nullptr;
    TextField *m_plateNumber = nullptr;
    TextField *m_color = nullptr;
    TextField *m_brand = nullptr;
    TextField *m_model = nullptr;
    TextField *m_remark = nullptr;
    QLabel *m_imageCar = nullptr;
    KvBtn *m_libraryButton = nullptr;
    KvBtn *m_cameraButton = nullptr;
    KvBtn *m_locationButton = nullptr;
    PickerView *m_picker = nullptr;
    QPointer<MapView> m_mapView;
    MapSearch *m_searcher = nullptr;
    FilledKvBtn *m_btn00 = nullptr;
    FilledKvBtn *m_voice = nullptr;
    AudioPlayer *m_avAudioPlayer = nullptr;
    QStringList m_DY;
    QString m_recordGuid;
    bool m_showsPhoto = false;
    // What the button does: end the kept ride, or start a new one.
    bool m_offersEnd = false;
};
