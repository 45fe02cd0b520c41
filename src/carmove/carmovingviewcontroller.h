#pragma once

#include "carmoveform.h"
#include "dynamicscrollview.h"

#include "platform/kits/imagepicker.h"
#include "shell/basemapviewcontroller.h"
#include "widgets/platecodes.h"

class FilledKvBtn;
class PlatePickers;
class QLabel;
class ScrollView;
class TapLabel;
class TextField;

// "挪车服务": asks the department to text the owner of a vehicle that blocks the way. The user
// gives both plates, confirms the place (located, or picked on a map) and adds photos; the
// request goes out as a multipart upload (CarMoveApi::requestMove). The map under the form
// only locates the device.
class CarMovingViewController final : public BaseMapViewController, public DynamicScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int BottomBarHeight = 45;

    explicit CarMovingViewController(QObject *parent = nullptr);

    TextField *CheType1() const;
    TextField *FZJG1() const;
    TextField *HPHM1() const;
    TextField *CheType2() const;
    TextField *FZJG2() const;
    TextField *HPHM2() const;
    PlatePickers *otherPlate() const { return m_other; }
    PlatePickers *ownPlate() const { return m_own; }
    QLabel *Address() const { return m_address; }
    TapLabel *locationLink() const { return m_locationLink; }
    DynamicScrollView *dynamicScrollView() const { return m_dynamicScrollView; }
    FilledKvBtn *submitButton() const { return m_submit; }
    ScrollView *formScroll() const { return m_scroll; }
    QString tmpcity() const { return m_tmpcity; }
    MapCoordinate tmpcoordinate() const { return m_tmpcoordinate; }

    void selectCarMoved();
    void handleSingleFingerEvent();
    void subInformation();
    void startSubInformation();
    void changeHeader();
    void getUserLocation();
    void searchReGeocodeWithCoordinate(const MapCoordinate &coordinate);

    // DynamicScrollViewDelegate
    void addImages() override;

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
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // Deletes the photo files of earlier visits and runs, listed or not.
    static void deleteLeftPhotos();
    void initView();
    // Places the address, the photo label and the strip after the address's text.
    void layoutBelowAddress();
    void setPlace(const QString &address, const QString &city);
    void pickPhoto(ImagePicker::SourceType sourceType);
    void photoPicked(const QImage &image);
    void showProblem(const CarMoveForm::Problem &problem);

    PlateCodes m_codes;
    PlatePickers *m_other = nullptr;
    PlatePickers *m_own = nullptr;
    ScrollView *m_scroll = nullptr;
    QLabel *m_address = nullptr;
    TapLabel *m_locationLink = nullptr;
    DynamicScrollView *m_dynamicScrollView = nullptr;
    FilledKvBtn *m_submit = nullptr;
    QString m_tmpcity;
    MapCoordinate m_tmpcoordinate{0, 0};
    // The place is known (located or picked by hand): later location answers are not taken.
    bool m_placeKnown = false;
};
